#include "crypto/support/testing/freed_blocks.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

void* allocate(std::size_t n) {
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void observe_freed_blocks(FreedBlockObserver next) noexcept { observer.store(next, std::memory_order_release); }

}  // namespace korvel::testing

void* operator new(std::size_t n) { return korvel::testing::allocate(n); }
void* operator new[](std::size_t n) { return korvel::testing::allocate(n); }
void operator delete(void* p) noexcept { korvel::testing::release(p); }
void operator delete[](void* p) noexcept { korvel::testing::release(p); }
void operator delete(void* p, std::size_t) noexcept { korvel::testing::release(p); }
void operator delete[](void* p, std::size_t) noexcept { korvel::testing::release(p); }
