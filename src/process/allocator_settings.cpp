#include "src/process/allocator_settings.hpp"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace korvel::process {
namespace {

// Set on the way into the re-executed program: the caller's GLIBC_TUNABLES behind "=", or "-"
// when it had none.
constexpr const char* kCallerTunables = "KORVEL_CALLER_GLIBC_TUNABLES";

void restore_caller_tunables(std::string_view saved) {
  if (saved.starts_with('=')) {
    setenv("GLIBC_TUNABLES", std::string(saved.substr(1)).c_str(), 1);
  } else {
    unsetenv("GLIBC_TUNABLES");
  }
  unsetenv(kCallerTunables);
}

}  // namespace

std::optional<std::string> tunables_with_allocator_settings(const char* current) {
  if (current == nullptr || *current == '\0') return std::string(kAllocatorTunables);
  if (std::string_view(current).find("glibc.malloc.") != std::string_view::npos) return std::nullopt;
  return std::string(current) + ":" + kAllocatorTunables;
}

void apply_allocator_settings(char** argv) {
  if (const char* saved = std::getenv(kCallerTunables)) {
    restore_caller_tunables(std::string(saved));
    return;
  }
  // Started through the loader ("ld.so PROGRAM"), /proc/self/exe is the loader, which would run
  // whatever the first argument names. Only a program that the kernel loaded with its
  // interpreter is its own image there.
  if (getauxval(AT_BASE) == 0) return;
  // Valgrind does not follow an exec unless told to: the program would leave it.
  if (const char* preload = std::getenv("LD_PRELOAD"); preload && std::string_view(preload).find("vgpreload") != std::string_view::npos) {
    return;
  }
  const char* current = std::getenv("GLIBC_TUNABLES");
  const auto wanted = tunables_with_allocator_settings(current);
  if (!wanted) return;
  const std::string saved = current ? std::string("=") + current : std::string("-");
  setenv(kCallerTunables, saved.c_str(), 1);
  setenv("GLIBC_TUNABLES", wanted->c_str(), 1);
  execv("/proc/self/exe", argv);
  restore_caller_tunables(saved);
}

}  // namespace korvel::process
