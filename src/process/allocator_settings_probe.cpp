// Applies the allocator settings, then prints what they changed: whether a 1 MiB block came
// from its own mapping (glibc's default) or from the heap, and the GLIBC_TUNABLES that the
// processes it starts would inherit.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "src/process/allocator_settings.hpp"

int main(int, char** argv) {
  korvel::process::apply_allocator_settings(argv);
  // volatile: a block that is never used could be left out altogether.
  void* volatile block = std::malloc(std::size_t{1} << 20);
  const struct mallinfo2 info = mallinfo2();
  const char* inherited = std::getenv("GLIBC_TUNABLES");
  std::printf("mapped_blocks=%zu\ninherited=%s\ncaller_marker=%s\n", info.hblks, inherited ? inherited : "(unset)",
              std::getenv("KORVEL_CALLER_GLIBC_TUNABLES") ? "set" : "(unset)");
  std::free(block);
  return 0;
}
