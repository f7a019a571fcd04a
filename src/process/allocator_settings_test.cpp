#include "src/process/allocator_settings.hpp"

#include <gtest/gtest.h>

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

// The probe run with the given GLIBC_TUNABLES (nullptr: unset); what it printed.
std::string run_probe(const char* tunables) {
  std::string command = "env -u GLIBC_TUNABLES -u KORVEL_CALLER_GLIBC_TUNABLES ";
  if (tunables) command += std::string("GLIBC_TUNABLES='") + tunables + "' ";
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
  };
  const std::array cases{
      // Blocks of 1 MiB come from the heap, and children see the caller's environment.
      Case{nullptr, "mapped_blocks=0\ninherited=(unset)\ncaller_marker=(unset)\n"},
      Case{"glibc.cpu.x86_rep_movsb_threshold=4096",
           "mapped_blocks=0\ninherited=glibc.cpu.x86_rep_movsb_threshold=4096\ncaller_marker=(unset)\n"},
      // The caller's own allocator tunables stand: glibc's default threshold maps the block.
      Case{"glibc.malloc.arena_max=2", "mapped_blocks=1\ninherited=glibc.malloc.arena_max=2\ncaller_marker=(unset)\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_probe(c.tunables), c.expected) << (c.tunables ? c.tunables : "(unset)");
  }
}

}  // namespace
}  // namespace korvel::process
