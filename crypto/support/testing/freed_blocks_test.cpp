// The replacement of the heap functions: every form of operator delete hands its block to the
// observer, and every form of operator new gives blocks whose bytes past the size asked for
// are zero.
#include "crypto/support/testing/freed_blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Written by note_release and read by the tests once the block is gone, so the pointer serves for
// comparison only. Each release overwrites the one before: these describe the last block freed.
const void* seen_block = nullptr;
std::size_t seen_size = 0;
bool seen_zero = false;
const void* allocated_block = nullptr;

// Runs inside operator delete before the block reaches free, so its bytes can still be read. The
// size is the usable one, so seen_zero covers the slack as well as the bytes asked for.
void note_release(const void* p, std::size_t size) noexcept {
  seen_block = p;
  seen_size = size;
  const auto* bytes = static_cast<const unsigned char*>(p);
  seen_zero = std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Larger than the default alignment of new on common platforms, so a type aligned to it goes
// through the aligned forms.
constexpr std::size_t kAlignment = 64;
constexpr std::align_val_t kAligned{kAlignment};

// Pairs one form of operator new with a matching form of operator delete. The table calls the
// operators by name, which selects the exact overload where a new expression would leave the
// choice to the compiler.
struct Form {
  const char* name;
  void* (*allocate)(std::size_t);
  // Takes the size in every row so that all share one signature; only the sized forms pass it on.
  void (*release)(void*, std::size_t);
  std::size_t alignment;
};

// The sized forms are declared where the compiler does sized deallocation (clang before 19
// only with -fsized-deallocation).
const Form kForms[] = {
    {"new, delete", [](std::size_t n) { return ::operator new(n); }, [](void* p, std::size_t) { ::operator delete(p); },
     alignof(std::max_align_t)},
#ifdef __cpp_sized_deallocation
    {"new, sized delete", [](std::size_t n) { return ::operator new(n); },
     [](void* p, std::size_t n) { ::operator delete(p, n); }, alignof(std::max_align_t)},
#endif
    {"new[], delete[]", [](std::size_t n) { return ::operator new[](n); },
     [](void* p, std::size_t) { ::operator delete[](p); }, alignof(std::max_align_t)},
#ifdef __cpp_sized_deallocation
    {"new[], sized delete[]", [](std::size_t n) { return ::operator new[](n); },
     [](void* p, std::size_t n) { ::operator delete[](p, n); }, alignof(std::max_align_t)},
#endif
    {"nothrow new, nothrow delete", [](std::size_t n) { return ::operator new(n, std::nothrow); },
     [](void* p, std::size_t) { ::operator delete(p, std::nothrow); }, alignof(std::max_align_t)},
    {"nothrow new[], nothrow delete[]", [](std::size_t n) { return ::operator new[](n, std::nothrow); },
     [](void* p, std::size_t) { ::operator delete[](p, std::nothrow); }, alignof(std::max_align_t)},
    {"aligned new, aligned delete", [](std::size_t n) { return ::operator new(n, kAligned); },
     [](void* p, std::size_t) { ::operator delete(p, kAligned); }, kAlignment},
#ifdef __cpp_sized_deallocation
    {"aligned new, sized aligned delete", [](std::size_t n) { return ::operator new(n, kAligned); },
     [](void* p, std::size_t n) { ::operator delete(p, n, kAligned); }, kAlignment},
#endif
    {"aligned new[], aligned delete[]", [](std::size_t n) { return ::operator new[](n, kAligned); },
     [](void* p, std::size_t) { ::operator delete[](p, kAligned); }, kAlignment},
#ifdef __cpp_sized_deallocation
    {"aligned new[], sized aligned delete[]", [](std::size_t n) { return ::operator new[](n, kAligned); },
     [](void* p, std::size_t n) { ::operator delete[](p, n, kAligned); }, kAlignment},
#endif
    {"nothrow aligned new, nothrow aligned delete",
     [](std::size_t n) { return ::operator new(n, kAligned, std::nothrow); },
     [](void* p, std::size_t) { ::operator delete(p, kAligned, std::nothrow); }, kAlignment},
    {"nothrow aligned new[], nothrow aligned delete[]",
     [](std::size_t n) { return ::operator new[](n, kAligned, std::nothrow); },
     [](void* p, std::size_t) { ::operator delete[](p, kAligned, std::nothrow); }, kAlignment},
};

// Keeps the observer installed for as long as the object lives. It cannot be copied, since the
// first copy destroyed would stop the observing for the others.
class Observing {
 public:
  Observing() {
    // The heap may hand out the same address again, so a pointer left from an earlier round could
    // match without a new report.
    seen_block = nullptr;
    korvel::testing::observe_freed_blocks(note_release);
  }
  // Also runs when a failed ASSERT leaves the test early, so the observer does not stay installed
  // for later tests.
  ~Observing() { korvel::testing::observe_freed_blocks(nullptr); }
  Observing(const Observing&) = delete;
  Observing& operator=(const Observing&) = delete;
};

TEST(FreedBlocks, EveryFormOfDeleteHandsTheBlockToTheObserver) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    // Sizes off the malloc granule, so that most blocks have slack past the size asked for.
    for (const std::size_t n : {std::size_t{1}, std::size_t{100}, std::size_t{1000}, std::size_t{200001}}) {
      SCOPED_TRACE(std::to_string(n) + " bytes");
      // Declared after the traces and so destroyed before them: what they free on leaving the
      // scope is not reported.
      const Observing observing;
      void* p = form.allocate(n);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % form.alignment, 0u);
      // Both writes cover exactly the n bytes asked for, so whatever lies past them is still as
      // operator new left it.
      std::memset(p, 0xA5, n);
      std::memset(p, 0, n);  // the owner's wipe
      form.release(p, n);
      EXPECT_EQ(seen_block, p);
      // Not an equality: the observer gets the usable size, which may exceed n, as it does when
      // malloc rounds a 1-byte request up.
      EXPECT_GE(seen_size, n);
      EXPECT_TRUE(seen_zero) << "the slack past the size asked for";
    }
  }
}

// The aligned forms as a list of an over-aligned type uses them.
TEST(FreedBlocks, AListOfAnOverAlignedTypeIsObserved) {
  // Eight 8-byte words fill the 64-byte alignment exactly, so three elements take 192 bytes with
  // no padding.
  struct alignas(kAlignment) Block {
    std::uint64_t w[8];
  };
  const Observing observing;
  {
    // The inner scope ends the list while the observer is still installed; its address is saved
    // first because the list is gone when the checks run.
    std::vector<Block> blocks(3);
    allocated_block = blocks.data();
  }
  EXPECT_EQ(seen_block, allocated_block);
  EXPECT_GE(seen_size, 3 * sizeof(Block));
}

}  // namespace
