// What a mix's re-encryption gives back to the heap: none of its working lists may still hold
// a value that, beside the public boards, tells the secret order; nor may the fast backend's,
// whatever form the values have there.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/backends.hpp"
#include "crypto/group/fast/field_asm.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/support/testing/freed_blocks.hpp"

// While a recording runs, every block freed is copied, as it was at that moment, into a buffer
// set aside beforehand. While a watched operation of the backend runs on a thread, every block
// freed on that thread must also be zero by then: one that is not is counted, and its size
// kept. (Only that thread's: the pool's threads free blocks of their own when they start.)
namespace {

constexpr std::size_t kRecordBytes = std::size_t{64} << 20;
unsigned char* record = nullptr;
std::atomic<std::size_t> recorded{0};

thread_local int watched_running = 0;
std::atomic<std::size_t> unwiped{0};
std::array<std::atomic<std::size_t>, 16> unwiped_sizes{};

void note_release(const void* p, std::size_t size) noexcept {
  const std::size_t at = recorded.fetch_add(size, std::memory_order_relaxed);
  if (at + size <= kRecordBytes) std::memcpy(record + at, p, size);
  if (watched_running == 0) return;
  const auto* bytes = static_cast<const unsigned char*>(p);
  if (std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; })) return;
  const std::size_t i = unwiped.fetch_add(1, std::memory_order_relaxed);
  if (i < unwiped_sizes.size()) unwiped_sizes[i].store(size, std::memory_order_relaxed);
}

// The frees while one lives are a watched operation's.
class WatchedRun {
 public:
  WatchedRun() { ++watched_running; }
  ~WatchedRun() { --watched_running; }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;
};

// How many blocks a watched operation freed unwiped since the last call, with their sizes.
std::string take_unwiped() {
  const std::size_t count = unwiped.exchange(0);
  std::string out = std::to_string(count) + " block(s)";
  for (std::size_t i = 0; i < std::min(count, unwiped_sizes.size()); ++i) {
    out += (i == 0 ? " of " : ", ") + std::to_string(unwiped_sizes[i].load()) + " bytes";
  }
  return out;
}

}  // namespace

namespace korvel::crypto {
namespace {

// The bytes of every block freed while `call` runs.
std::string released_during(const std::function<void()>& call) {
  if (record == nullptr) record = static_cast<unsigned char*>(std::malloc(kRecordBytes));
  recorded = 0;
  korvel::testing::observe_freed_blocks(note_release);
  call();
  korvel::testing::observe_freed_blocks(nullptr);
  const std::size_t size = recorded.load();
  EXPECT_LE(size, kRecordBytes) << "the recording overflowed";
  return {reinterpret_cast<const char*>(record), std::min(size, kRecordBytes)};
}

template <class C>
std::string x_of(const CurvePoint<C>& p) {
  return {reinterpret_cast<const char*>(p.x.data()), p.x.size()};
}

// How many of the points' x-coordinates the bytes hold.
template <class C>
std::size_t held(const std::string& bytes, const std::vector<CurvePoint<C>>& points) {
  return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [&](const CurvePoint<C>& p) {
    return bytes.find(x_of(p)) != std::string::npos;
  }));
}

// A plain list of the points, each in a block of its own alignment (as the lane blocks are).
template <class C>
struct alignas(64) AlignedPoint {
  CurvePoint<C> point;
};
template <class C>
std::vector<AlignedPoint<C>> aligned_copy(const std::vector<CurvePoint<C>>& points) {
  std::vector<AlignedPoint<C>> out(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) out[i].point = points[i];
  return out;
}

// The fast backend, active while one lives, with the operations a re-encryption runs on its
// secrets watched: the batch products from the key's table (the k·Y) and the batch sums (which
// pair each input row with its randomness). Whatever the form of the values in their working
// lists (Montgomery limbs, 52-bit lanes...) and whichever code runs, each list is zero when
// it is freed; so is every other block those operations free. Run it in an arena of one thread,
// so that every block the operations free is freed on the thread that called them.
template <class C>
class WatchedFastBackend {
 public:
  WatchedFastBackend() : previous_(ActiveOperations<C>::table.exchange(&watched())) { products = sums = 0; }
  ~WatchedFastBackend() { ActiveOperations<C>::table.store(previous_); }
  WatchedFastBackend(const WatchedFastBackend&) = delete;
  WatchedFastBackend& operator=(const WatchedFastBackend&) = delete;

  static inline std::atomic<std::size_t> products{0}, sums{0};  // the calls

 private:
  using Fast = fast_backend::Tables<C>;

  static void fixed_base_mul_batch(const FixedBaseTable<C>& t, std::span<const CurveScalar<C>> k,
                                   std::span<CurvePoint<C>> out, const BatchProgress& progress) {
    ++products;
    const WatchedRun run;
    Fast::operations.fixed_base_mul_batch(t, k, out, progress);
  }
  static void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b,
                              std::span<CurvePoint<C>> out, const BatchProgress& progress) {
    ++sums;
    const WatchedRun run;
    Fast::operations.point_add_batch(a, b, out, progress);
  }
  static const CurveOperations<C>& watched() {
    static const CurveOperations<C> table = [] {
      CurveOperations<C> t = Fast::operations;
      t.fixed_base_mul_batch = &fixed_base_mul_batch;
      t.point_add_batch = &point_add_batch;
      return t;
    }();
    return table;
  }

  const CurveOperations<C>* previous_;
};

// The field code the processor takes (the assembly; the lanes on P-384 and P-521 where they
// run), or the portable code, until it goes.
class FieldCode {
 public:
  explicit FieldCode(bool portable) { fast::force_portable_arithmetic(portable); }
  ~FieldCode() { fast::force_portable_arithmetic(false); }
  FieldCode(const FieldCode&) = delete;
  FieldCode& operator=(const FieldCode&) = delete;
};

// A board of encryptions, the randomness of its re-encryption, and the points that tell the
// order beside the boards: the input rows, the multiples of G, the multiples of the key.
template <class C>
struct Mix {
  static constexpr std::size_t n = 6, w = 2;
  ExponentPair<C> key = random_exponent_pair<C>();
  Board<C> board;
  std::vector<CurvePoint<C>> inputs, K, kY;
  ExponentMatrix<C> pairs;
  std::string drawing;  // what the drawing of the pairs freed

  Mix() : board(n) {
    for (auto& row : board) {
      for (std::size_t j = 0; j < w; ++j) {
        row.push_back(elgamal_encrypt(random_exponent_pair<C>().K, key.K, random_exponent_pair<C>()));
        inputs.push_back(row.back().r);
        inputs.push_back(row.back().c);
      }
    }
    drawing = released_during([&] { pairs = random_exponent_matrix<C>(n, w); });
    for (const auto& row : pairs) {
      for (const auto& pair : row) {
        K.push_back(pair.K);
        kY.push_back(point_mul(key.K, pair.k));
      }
    }
  }
};

template <class C>
class ReleasedListsTest : public ::testing::Test {};
TYPED_TEST_SUITE(ReleasedListsTest, AllCurves, CurveNames);

TYPED_TEST(ReleasedListsTest, TheReencryptionFreesNoListThatTellsTheOrder) {
  using C = TypeParam;
  const Mix<C> mix;

  // The recording sees what it should: a plain list of the inputs, freed; and one of an
  // over-aligned type, which the aligned forms of new and delete allocate and free.
  EXPECT_EQ(held(released_during([&] { std::vector<CurvePoint<C>> copy(mix.inputs); }), mix.inputs),
            mix.inputs.size());
  EXPECT_EQ(held(released_during([&] { const auto copy = aligned_copy(mix.inputs); }), mix.inputs), mix.inputs.size());

  EXPECT_EQ(held(mix.drawing, mix.K), 0u) << "the multiples of G";

  const Permutation order = random_permutation(Mix<C>::n);
  const std::string reencryption =
      released_during([&] { const Board<C> mixed = reencrypt_permuted(mix.board, order, mix.pairs, mix.key.K); });
  EXPECT_EQ(held(reencryption, mix.inputs), 0u) << "the input rows in permuted order";
  EXPECT_EQ(held(reencryption, mix.K), 0u) << "the multiples of G";
  EXPECT_EQ(held(reencryption, mix.kY), 0u) << "the multiples of the key";
}

TYPED_TEST(ReleasedListsTest, TheFastBackendFreesItsWorkingListsWiped) {
  using C = TypeParam;
  const Mix<C> mix;
  const Permutation order = random_permutation(Mix<C>::n);

  // The watch sees what it should: a list freed unwiped while a watched operation runs, of an
  // over-aligned type too; none freed wiped.
  take_unwiped();
  released_during([&] {
    const WatchedRun run;
    std::vector<CurvePoint<C>> copy(mix.inputs);
    const auto aligned = aligned_copy(mix.inputs);
    SecretVector<CurvePoint<C>> wiped(std::span<const CurvePoint<C>>(mix.inputs));
  });
  EXPECT_EQ(unwiped.load(), 2u);
  take_unwiped();

  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "the portable field code" : "the processor's field code");
    const FieldCode code(portable);
    const WatchedFastBackend<C> backend;
    tbb::task_arena one_thread(1);
    one_thread.execute([&] {
      released_during([&] { const Board<C> mixed = reencrypt_permuted(mix.board, order, mix.pairs, mix.key.K); });
    });
    EXPECT_GT(WatchedFastBackend<C>::products.load(), 0u) << "the batch products from the key's table";
    EXPECT_GT(WatchedFastBackend<C>::sums.load(), 0u) << "the batch sums";
    EXPECT_EQ(unwiped.load(), 0u) << "the fast backend freed unwiped " << take_unwiped();
    take_unwiped();
  }
}

}  // namespace
}  // namespace korvel::crypto
