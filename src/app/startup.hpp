#pragma once
// Start-up and run: the application assembled in its fixed order on top of a window shell,
// which then owns the main thread until the window closes.
//
//  1. the command table;  2. the application builder;  3. the shared AppState;
//  4. the process plug-in;  5. the invoke handler;  6. the dialog, file-system, shell,
//  operating-system and opener plug-ins;  7. the log plug-in (level Info, one file
//  "KorvelApp.log" in the log directory);  8. the generated context, built on a thread of its
//  own with an 8 MiB stack;  9. the application built from all of it, and the shell's loop.
//
// Plug-ins are set up in step 9, in the order they were added, once the context is there.
// Every failure is fatal: a message on standard error and exit status 101.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/app_context.hpp"
#include "src/bridge/app_state.hpp"
#include "src/bridge/command_router.hpp"
#include "src/bridge/event_hub.hpp"
#include "src/bridge/executor.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/log/log.hpp"
#include "src/bridge/paths.hpp"
#include "src/bridge/plugin_registry.hpp"
#include "src/plugins/services.hpp"

namespace korvel::app {

inline constexpr int panic_exit_status = 101;
inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;
inline constexpr const char* log_file_name = "KorvelApp";

// Writes the message and a line break to standard error and ends the process with status 101.
[[noreturn]] void fatal(std::string_view message);

// Runs the factory on a new thread with an 8 MiB stack and returns what it built. A factory
// that throws ends the process (status 101) with a fixed message; so does a thread that cannot
// be created.
AppContext build_context_on_thread(const std::function<AppContext()>& factory);

// What the window shell provides to the application.
class ShellServices {
 public:
  virtual ~ShellServices() = default;
  virtual std::shared_ptr<BridgeChannel> channel() = 0;
  virtual DialogService& dialogs() = 0;
  virtual ProcessControl& process() = 0;
  virtual FileManager& file_manager() = 0;
  virtual PathResolver paths(const std::string& identifier) = 0;
};

// The assembled application, everything the window needs.
struct Application {
  AppContext context;
  AppState state;
  std::shared_ptr<const CommandTable> commands;
  std::shared_ptr<const PathResolver> paths;
  std::shared_ptr<EventHub> events;
  std::unique_ptr<SerialWorker> worker;
  std::shared_ptr<log::Logger> log;
  PluginRegistry plugins;
  std::unique_ptr<InvokeHandler> invoke;
  std::unique_ptr<CommandRouter> router;
};

// What a plug-in gets at set-up.
struct PluginSetup {
  Application& app;
  ShellServices& shell;
};
using Plugin = std::function<void(PluginSetup&)>;

class ApplicationBuilder {
 public:
  ApplicationBuilder& manage(AppState state);
  ApplicationBuilder& plugin(Plugin plugin);
  ApplicationBuilder& invoke_handler(std::shared_ptr<const CommandTable> commands);
  // Sets up the plug-ins in order and wires the router. Throws when a set-up fails.
  std::unique_ptr<Application> build(AppContext context, ShellServices& shell);

 private:
  std::optional<AppState> state_;
  std::shared_ptr<const CommandTable> commands_;
  std::vector<Plugin> plugins_;
};

// The plug-ins, as the start-up order adds them.
Plugin process_plugin();
Plugin dialog_plugin();
Plugin fs_plugin();
Plugin shell_plugin();
Plugin os_plugin();
Plugin opener_plugin();
Plugin log_plugin(log::Level level, std::string file_name);

// Test builds may add commands of their own and pages to open; the shipped program adds none.
struct RunOptions {
  std::function<void(CommandTable&)> extra_commands;
};

// The window's part: shows the context's window with the page and runs the main loop until the
// window closes. Throws when the window cannot be made.
using RunWindow = std::function<void(Application&)>;

// Steps 1 to 9. `assets` is the embedded front end.
void run(ShellServices& shell, std::shared_ptr<const EmbeddedAssets> assets, const RunWindow& run_window,
         const RunOptions& options = {});

}  // namespace korvel::app
