#include "crypto/support/secret.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>

#include "crypto/support/testing/freed_blocks.hpp"

// A buffer is looked at the moment it is released: what a holder leaves behind is what it gave
// back to the heap.
namespace {

const void* watched_block = nullptr;
std::size_t watched_size = 0;
std::optional<bool> watched_block_was_zero;

void note_release(const void* p, std::size_t) noexcept {
  if (p != watched_block) return;
  const auto* bytes = static_cast<const unsigned char*>(p);
  watched_block_was_zero = std::all_of(bytes, bytes + watched_size, [](unsigned char b) { return b == 0; });
  watched_block = nullptr;
}

}  // namespace

namespace korvel::crypto {
namespace {

struct Key {
  std::array<std::uint8_t, 32> bytes{};
  friend bool operator==(const Key&, const Key&) = default;
};

Key key_of(std::uint8_t seed) {
  Key k;
  for (std::size_t i = 0; i < k.bytes.size(); ++i) k.bytes[i] = static_cast<std::uint8_t>(seed + i + 1);
  return k;
}

static_assert(!std::is_copy_constructible_v<Secret<Key>> && !std::is_copy_assignable_v<Secret<Key>>);
static_assert(std::is_nothrow_move_constructible_v<Secret<Key>> && std::is_nothrow_move_assignable_v<Secret<Key>>);
static_assert(!std::is_copy_constructible_v<SecretVector<Key>> && !std::is_copy_assignable_v<SecretVector<Key>>);
static_assert(std::is_nothrow_move_constructible_v<SecretVector<Key>> &&
              std::is_nothrow_move_assignable_v<SecretVector<Key>>);
static_assert(!std::is_copy_constructible_v<SecretVector<SecretVector<Key>>>);
// Taking a secret out of its holder is always spelled out.
static_assert(!std::is_convertible_v<Secret<Key>, Key>);

// Watches a heap buffer until it is released: released() tells whether it was, and whether
// every byte was zero by then.
class ReleaseWatch {
 public:
  ReleaseWatch(const void* block, std::size_t size) {
    watched_block = block;
    watched_size = size;
    watched_block_was_zero.reset();
    korvel::testing::observe_freed_blocks(note_release);
  }
  ~ReleaseWatch() {
    korvel::testing::observe_freed_blocks(nullptr);
    watched_block = nullptr;
  }
  std::optional<bool> released() const { return watched_block_was_zero; }
};

TEST(Secret, WipesItsValueWhenDestroyed) {
  alignas(Secret<Key>) unsigned char storage[sizeof(Secret<Key>)];
  auto* secret = new (storage) Secret<Key>(key_of(7));
  EXPECT_EQ(**secret, key_of(7));
  secret->~Secret();
  EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), [](unsigned char b) { return b == 0; }));
}

TEST(Secret, MovesLeaveNothingBehind) {
  Secret<Key> source = key_of(1);
  Secret<Key> moved(std::move(source));
  EXPECT_EQ(*moved, key_of(1));
  EXPECT_EQ(*source, Key{});  // NOLINT(bugprone-use-after-move)

  Secret<Key> assigned = key_of(2);
  assigned = std::move(moved);
  EXPECT_EQ(*assigned, key_of(1));
  EXPECT_EQ(*moved, Key{});  // NOLINT(bugprone-use-after-move)

  // A value moved in is wiped where it was; one copied in stays its owner's.
  Key taken = key_of(3), copied = key_of(4);
  const Secret<Key> from_taken(std::move(taken)), from_copied(copied);
  EXPECT_EQ(*from_taken, key_of(3));
  EXPECT_EQ(taken, Key{});  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(*from_copied, key_of(4));
  EXPECT_EQ(copied, key_of(4));
}

// Each way a SecretVector gives a buffer back to the heap: the buffer is zero by then.
TEST(SecretVector, EveryReleasedBufferIsWiped) {
  const auto filled = [](std::size_t n) {
    SecretVector<Key> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(key_of(static_cast<std::uint8_t>(i)));
    return v;
  };
  const auto bytes = [](const SecretVector<Key>& v) { return v.size() * sizeof(Key); };
  {
    std::optional<SecretVector<Key>> v(filled(3));
    const ReleaseWatch watch((*v).data(), bytes(*v));
    v.reset();
    EXPECT_EQ(watch.released(), true) << "destroyed";
  }
  {
    auto v = filled(2);
    const ReleaseWatch watch(v.data(), bytes(v));
    v.push_back(key_of(9));  // past the capacity: the old buffer goes
    EXPECT_EQ(watch.released(), true) << "grown";
    EXPECT_EQ(v[2], key_of(9));
  }
  {
    auto target = filled(2);
    auto source = filled(4);
    const Key* kept = source.data();
    const ReleaseWatch watch(target.data(), bytes(target));
    target = std::move(source);
    EXPECT_EQ(watch.released(), true) << "assigned over";
    EXPECT_EQ(target.data(), kept);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
  }
  {
    SecretVector<SecretVector<Key>> rows(2);
    rows[1] = filled(3);
    const ReleaseWatch watch(rows[1].data(), bytes(rows[1]));
    rows = SecretVector<SecretVector<Key>>();
    EXPECT_EQ(watch.released(), true) << "inner row";
  }
  {
    // A type over-aligned as the lane blocks are, whose buffers the aligned forms of new and
    // delete allocate and free.
    struct alignas(64) Block {
      std::array<std::uint64_t, 8> w;
    };
    SecretVector<Block> v;
    for (std::uint64_t i = 1; i <= 3; ++i) v.push_back(Block{{i, i, i, i, i, i, i, i}});
    const ReleaseWatch watch(v.data(), v.size() * sizeof(Block));
    v = SecretVector<Block>();
    EXPECT_EQ(watch.released(), true) << "over-aligned";
  }
}

TEST(SecretVector, MovesHandTheBufferOverAndLeaveNothing) {
  SecretVector<Key> source(std::span<const Key>(std::array{key_of(1), key_of(2)}));
  const Key* buffer = source.data();
  const ReleaseWatch watch(buffer, 2 * sizeof(Key));
  SecretVector<Key> moved(std::move(source));
  EXPECT_FALSE(watch.released().has_value());
  EXPECT_EQ(moved.data(), buffer);
  EXPECT_EQ(moved[1], key_of(2));
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(source.data(), nullptr);
}

}  // namespace
}  // namespace korvel::crypto
