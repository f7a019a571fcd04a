#include "src/process/allocator_settings.hpp"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace korvel::process {
namespace {

TEST(AllocatorSettings, TunablesForTheReexecutedProgram) {
  const std::string ours = kAllocatorTunables;
  struct Case {
    const char* current;
    std::optional<std::string> wanted;
  };
  const std::array cases{
      Case{nullptr, ours},
      Case{"", ours},
      Case{"glibc.cpu.x86_rep_movsb_threshold=4096", "glibc.cpu.x86_rep_movsb_threshold=4096:" + ours},
      Case{"glibc.malloc.arena_max=2", std::nullopt},
      Case{"glibc.cpu.hwcaps=-AVX512F:glibc.malloc.tcache_count=0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tunables_with_allocator_settings(c.current), c.wanted) << (c.current ? c.current : "(unset)");
  }
}

// The program interpreter that this test names, as the probe, linked alike, does.
std::string loader() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type == PT_INTERP) {
            *static_cast<std::string*>(out) = reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
          }
        }
        return 1;  // the first object is the program itself
      },
      &path);
  return path;
}

// The probe run with the given GLIBC_TUNABLES (nullptr: unset), through `launcher` if not
// empty; what it printed.
std::string run_probe(const char* tunables, const std::string& launcher) {
  std::string command = "env -u GLIBC_TUNABLES -u KORVEL_CALLER_GLIBC_TUNABLES ";
  if (tunables) command += std::string("GLIBC_TUNABLES='") + tunables + "' ";
  if (!launcher.empty()) command += launcher + " ";
  command += KORVEL_ALLOCATOR_PROBE;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 256> buffer{};
  while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

TEST(AllocatorSettings, InForceInTheProgramAndNotPassedOn) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#endif
#endif
  struct Case {
    const char* tunables;
    const char* expected;
    std::string launcher = "";
  };
  const std::array cases{
      // Blocks of 1 MiB come from the heap, and children see the caller's environment.
      Case{nullptr, "mapped_blocks=0\ninherited=(unset)\ncaller_marker=(unset)\n"},
      Case{"glibc.cpu.x86_rep_movsb_threshold=4096",
           "mapped_blocks=0\ninherited=glibc.cpu.x86_rep_movsb_threshold=4096\ncaller_marker=(unset)\n"},
      // The caller's own allocator tunables stand: glibc's default threshold maps the block.
      Case{"glibc.malloc.arena_max=2", "mapped_blocks=1\ninherited=glibc.malloc.arena_max=2\ncaller_marker=(unset)\n"},
      // Started through the loader, the program's own image cannot be executed again: glibc's
      // defaults stay.
      Case{nullptr, "mapped_blocks=1\ninherited=(unset)\ncaller_marker=(unset)\n", loader()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_probe(c.tunables, c.launcher), c.expected) << (c.tunables ? c.tunables : "(unset)") << " " << c.launcher;
  }
}

}  // namespace
}  // namespace korvel::process
