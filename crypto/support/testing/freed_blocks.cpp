#include "crypto/support/testing/freed_blocks.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// Every form is replaced, not only those the others forward to: the C++ library's aligned
// forms go to the C library directly, and under AddressSanitizer a form left out stays the
// runtime's own, which neither reports to the observer nor frees a block from malloc without
// an alloc-dealloc mismatch.
namespace korvel::testing {
namespace {

std::atomic<FreedBlockObserver> observer{nullptr};

void release(void* p) noexcept {
  if (p == nullptr) return;
  if (const FreedBlockObserver observe = observer.load(std::memory_order_acquire)) {
    observe(p, malloc_usable_size(p));
  }
  std::free(p);
}

// The slack that malloc gives past n holds whatever it held before; zeroed, it stays zero,
// since the block's owner writes only the n bytes it asked for.
void* zero_slack(void* p, std::size_t n) noexcept {
  if (p != nullptr) {
    const std::size_t usable = malloc_usable_size(p);
    if (usable > n) std::memset(static_cast<unsigned char*>(p) + n, 0, usable - n);
  }
  return p;
}

void* allocate(std::size_t n) noexcept {
  n = std::max<std::size_t>(n, 1);
  return zero_slack(std::malloc(n), n);
}

// posix_memalign rather than aligned_alloc, which wants the size a multiple of the alignment
// (AddressSanitizer checks that).
void* allocate(std::size_t n, std::align_val_t alignment) noexcept {
  n = std::max<std::size_t>(n, 1);
  void* p = nullptr;
  if (posix_memalign(&p, std::max(static_cast<std::size_t>(alignment), sizeof(void*)), n) != 0) return nullptr;
  return zero_slack(p, n);
}

void* or_throw(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void observe_freed_blocks(FreedBlockObserver next) noexcept { observer.store(next, std::memory_order_release); }

}  // namespace korvel::testing

using korvel::testing::allocate;
using korvel::testing::or_throw;
using korvel::testing::release;

void* operator new(std::size_t n) { return or_throw(allocate(n)); }
void* operator new[](std::size_t n) { return or_throw(allocate(n)); }
void* operator new(std::size_t n, std::align_val_t a) { return or_throw(allocate(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return or_throw(allocate(n, a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate(n, a); }

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
