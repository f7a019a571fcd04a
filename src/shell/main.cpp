// The application's entry point: start-up and the window's main loop, nothing else.
#include <cstdio>
#include <unistd.h>

#include "src/process/allocator_settings.hpp"
#include "src/shell/shell.hpp"

const korvel::app::AssetTableData& frontend_assets();

int main(int argc, char** argv) {
  korvel::process::apply_allocator_settings(argv);
  korvel::shell::run(frontend_assets(), {}, korvel::shell::started_by_web_driver(argc, argv));
  // Task threads may still be running: end without running destructors under them.
  std::fflush(nullptr);
  _exit(0);
}
