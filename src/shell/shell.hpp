#pragma once
// The Linux window shell: GTK 3 and WebKitGTK 4.1 around the application core. It makes the
// context's one window with its web view, serves the embedded front end on korvel://localhost,
// carries the bridge's calls to the core and its answers and events back, and provides the
// desktop services (file dialogs, process exit, the file manager).
#include <functional>
#include <string>
#include <vector>

#include "src/assets/asset_table.hpp"
#include "src/bridge/command_table.hpp"

namespace korvel::shell {

// Hooks for test builds of the window (tests/window); the shipped program passes none.
struct TestHooks {
  std::string start_path;                  // the page to open instead of the window's own
  std::vector<std::string> user_scripts;   // scripts added to every page at document start
  std::function<void(app::CommandTable&)> extra_commands;
};

// Whether WebKitGTK's WebDriver started the program: the driver names its loopback inspector
// address, and the session's capabilities pass "--automation". Only then may the web view be
// driven remotely.
bool started_by_web_driver(int argc, char** argv);

// Start-up and the main loop; returns when the window has closed. `automation` lets a WebDriver
// session drive the window's web view; a normal start passes false.
void run(const app::AssetTableData& assets, const TestHooks& hooks = {}, bool automation = false);

}  // namespace korvel::shell
