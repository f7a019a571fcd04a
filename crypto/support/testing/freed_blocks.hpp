#pragma once
// For tests that look at what the code gives back to the heap: linking this replaces every
// replaceable form of the binary's operator new and delete (plain and array, sized, aligned,
// nothrow) with malloc, posix_memalign and free, and hands every block to the observer just
// before it is freed, with its usable size. The bytes past the size asked for are zeroed when
// the block is allocated, so a block its owner wiped is zero throughout.
#include <cstddef>

namespace korvel::testing {

using FreedBlockObserver = void (*)(const void* block, std::size_t size) noexcept;

// Null stops the observing. The observer runs on the freeing thread and must not allocate.
void observe_freed_blocks(FreedBlockObserver observer) noexcept;

}  // namespace korvel::testing
