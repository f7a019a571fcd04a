// The application's entry point: start-up and the window's main loop, nothing else.
#include <cstdio>
#include <unistd.h>

#include "shell/shell.hpp"

const korvel::app::AssetTableData& frontend_assets();

int main() {
  korvel::shell::run(frontend_assets());
  // Task threads may still be running: end without running destructors under them.
  std::fflush(nullptr);
  _exit(0);
}
