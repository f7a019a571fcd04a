// What a mix gives back to the heap: none of its working lists may still hold a value that,
// beside the public boards, tells the secret order, nor a value it drew; nor may the fast
// backend's, whatever form the values have there, on any way out of an operation.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/backends.hpp"
#include "crypto/group/fast/field_asm.hpp"
#include "crypto/group/fast/msm_secret.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/mixing/test_verifier.hpp"
#include "crypto/support/testing/freed_blocks.hpp"

// While a recording runs, every block freed, on any thread, is copied, as it was at that
// moment, into a buffer set aside beforehand, and counted. While a watched operation of the
// backend runs on a thread, every block freed on that thread must also be zero by then: one
// that is not is counted, and its size kept (a fault's message on its way out is let through).
// The frees seen are counted per operation, so that a test can require that it saw the lists
// it is about. Only that thread's frees are watched: the pool's threads free blocks of their
// own when they start. So the tests run the watched operations in an arena of one thread, and
// count the blocks freed on any other thread meanwhile, which must be none.
namespace {

constexpr std::size_t kRecordBytes = std::size_t{64} << 20;
unsigned char* record = nullptr;
std::atomic<std::size_t> recorded{0}, freed{0};

// No pool threads at all: they free blocks of their own whenever they start or go to sleep,
// which on a loaded machine falls inside a watched run and would be counted as freed elsewhere.
// Every block is then freed on the thread that called, and a thread the library started itself
// is still counted.
const tbb::global_control no_pool_threads(tbb::global_control::max_allowed_parallelism, 1);

// What is running where a block is freed. Each of the three constant-time sums is a kind of its
// own, so that a test can require that it saw each one's lists, not only those of another.
enum class Watched : int {
  none,
  generator_products,
  table_products,
  sums_of_pairs,
  secret_sum,
  secret_sum_with_table,
  bounded_secret_sum,
  single,
  exit,
  count
};
constexpr std::size_t kWatchedKinds = static_cast<std::size_t>(Watched::count);

thread_local Watched watched_running = Watched::none;
std::array<std::atomic<std::size_t>, kWatchedKinds> seen_in{};
std::atomic<std::size_t> unwiped{0};
std::array<std::atomic<std::size_t>, 16> unwiped_sizes{};

// Blocks freed by threads other than the one that runs the operations under test.
thread_local bool on_tested_thread = false;
std::atomic<bool> counting_elsewhere{false};
std::atomic<std::size_t> freed_elsewhere{0};

// A text and nothing after it: the message of a fault on its way out, which names no value.
bool is_message(const unsigned char* bytes, std::size_t size) {
  const auto* end = std::find(bytes, bytes + size, 0);
  return end != bytes && std::all_of(bytes, end, [](unsigned char b) { return b >= 0x20 && b < 0x7F; }) &&
         std::all_of(end, bytes + size, [](unsigned char b) { return b == 0; });
}

void note_release(const void* p, std::size_t size) noexcept {
  const std::size_t at = recorded.fetch_add(size, std::memory_order_relaxed);
  if (at + size <= kRecordBytes) std::memcpy(record + at, p, size);
  freed.fetch_add(1, std::memory_order_relaxed);
  if (counting_elsewhere.load(std::memory_order_relaxed) && !on_tested_thread) freed_elsewhere.fetch_add(1);
  if (watched_running == Watched::none) return;
  seen_in[static_cast<std::size_t>(watched_running)].fetch_add(1, std::memory_order_relaxed);
  const auto* bytes = static_cast<const unsigned char*>(p);
  if (std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }) || is_message(bytes, size)) return;
  const std::size_t i = unwiped.fetch_add(1, std::memory_order_relaxed);
  if (i < unwiped_sizes.size()) unwiped_sizes[i].store(size, std::memory_order_relaxed);
}

// The frees on this thread while one lives are a watched operation's.
class WatchedRun {
 public:
  explicit WatchedRun(Watched kind) : previous_(watched_running) { watched_running = kind; }
  ~WatchedRun() { watched_running = previous_; }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;

 private:
  Watched previous_;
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

std::size_t seen(Watched kind) { return seen_in[static_cast<std::size_t>(kind)].load(); }
void forget_seen() {
  for (auto& count : seen_in) count = 0;
}

}  // namespace

namespace korvel::crypto {
namespace {

// The bytes of every block freed while `call` runs.
std::string released_during(const std::function<void()>& call) {
  if (record == nullptr) record = static_cast<unsigned char*>(std::malloc(kRecordBytes));
  recorded = 0;
  freed = 0;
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

// The fast backend, active while one lives, with the operations that take a mix's secrets
// watched: the batch products (the K = k·G, the k·Y from the key's table), the batch sums
// (which pair each input row with its randomness), the constant-time sums (the commitments,
// E_d) and the single products. Whatever the form of the values in their working lists
// (Montgomery limbs, 52-bit lanes, signed digits...) and whichever code runs, each list is zero
// when it is freed; so is every other block those operations free. Each runs isolated, so that
// a thread waiting inside one takes no other task of the arena. Run them in an arena of one
// thread, so that every block the operations free is freed on the thread that called them.
// Every scalar made from bytes (the draws, and the challenges hashed into scalars) is kept.
template <class C>
class WatchedFastBackend {
 public:
  WatchedFastBackend() : previous_(ActiveOperations<C>::table.exchange(&watched())) {
    products = sums = 0;
    made = 0;
  }
  ~WatchedFastBackend() { ActiveOperations<C>::table.store(previous_); }
  WatchedFastBackend(const WatchedFastBackend&) = delete;
  WatchedFastBackend& operator=(const WatchedFastBackend&) = delete;

  static inline std::atomic<std::size_t> products{0}, sums{0};  // the calls

  // The scalars made from bytes while it lived, in a list set aside beforehand: one that grew
  // would free blocks holding them.
  static std::vector<CurveScalar<C>> scalars_made() {
    const std::size_t count = made.load();
    EXPECT_LE(count, kept.size()) << "more scalars made than kept";
    return {kept.begin(), kept.begin() + std::min(count, kept.size())};
  }

 private:
  using Fast = fast_backend::Tables<C>;
  using Ops = CurveOperations<C>;

  template <auto member, Watched kind, class R, class... Args>
  static R run(Args... args) {
    if constexpr (kind == Watched::generator_products || kind == Watched::table_products) ++products;
    if constexpr (kind == Watched::sums_of_pairs) ++sums;
    const WatchedRun watch(kind);
    return tbb::this_task_arena::isolate([&]() -> R { return (Fast::operations.*member)(args...); });
  }
  template <auto member, Watched kind, class R, class... Args>
  static constexpr auto watching(Operation<R(Args...)> Ops::*) {
    return &run<member, kind, R, Args...>;
  }

  static std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes) {
    auto scalar = Fast::operations.scalar_from_be_bytes(bytes);
    if (scalar) {
      const std::size_t i = made.fetch_add(1);
      if (i < kept.size()) kept[i] = *scalar;
    }
    return scalar;
  }

  static const CurveOperations<C>& watched() {
    static const CurveOperations<C> table = [] {
      CurveOperations<C> t = Fast::operations;
#define KORVEL_WATCH(op, kind) t.op = watching<&Ops::op, Watched::kind>(&Ops::op)
      KORVEL_WATCH(generator_mul_batch, generator_products);
      KORVEL_WATCH(fixed_base_mul_batch, table_products);
      KORVEL_WATCH(point_add_batch, sums_of_pairs);
      KORVEL_WATCH(multi_scalar_mul_secret, secret_sum);
      KORVEL_WATCH(secret_sum_with_table, secret_sum_with_table);
      KORVEL_WATCH(bounded_secret_sum, bounded_secret_sum);
      KORVEL_WATCH(point_mul, single);
      KORVEL_WATCH(generator_mul, single);
      KORVEL_WATCH(fixed_base_mul, single);
#undef KORVEL_WATCH
      t.scalar_from_be_bytes = &scalar_from_be_bytes;
      return t;
    }();
    return table;
  }

  static inline std::array<CurveScalar<C>, 1024> kept{};
  static inline std::atomic<std::size_t> made{0};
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

// Runs `call` on a thread of its own, in an arena of that one thread, so that the pool's work
// and its per-thread scratch lists are that thread's; a block freed on any other thread in the
// meantime is counted. When the thread ends, its scratch lists are freed as a watched
// operation's: a list kept from one call to the next is zero then, or was wiped after each use.
void on_a_thread_of_its_own(const std::function<void()>& call) {
  freed_elsewhere = 0;
  counting_elsewhere = true;
  std::thread thread([&] {
    on_tested_thread = true;
    {
      tbb::task_arena one_thread(1);
      one_thread.execute(call);
    }
    // Made after every thread-local list of the call, so destroyed before them.
    struct ExitWatch {
      ~ExitWatch() { watched_running = Watched::exit; }
    };
    thread_local const ExitWatch exit_watch;
    static_cast<void>(exit_watch);
  });
  thread.join();
  counting_elsewhere = false;
}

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

// A watched operation that hands a list to another thread, which frees it unwiped: the watch
// looks at the tested thread's frees only and misses it, and no other check knows the list's
// form (limbs of no value the tests recognise), so the count of frees elsewhere alone catches
// it. A thread started for nothing frees its own start-up block there; the list is one more.
TEST(ReleasedListsGuard, CountsAListFreedUnwipedOnAnotherThread) {
  const std::vector<std::uint64_t> limbs(12, 0xA5C3'5A3C'0F1E'E1F0u);
  const std::string limb_bytes(reinterpret_cast<const char*>(limbs.data()), limbs.size() * sizeof limbs[0]);
  take_unwiped();
  released_during([] {
    on_a_thread_of_its_own([] {
      const WatchedRun run(Watched::single);
      std::thread([] {}).join();
    });
  });
  const std::size_t a_thread_alone = freed_elsewhere.load();
  const std::string released = released_during([&] {
    on_a_thread_of_its_own([&] {
      const WatchedRun run(Watched::single);
      std::vector<std::uint64_t> list(limbs);
      std::thread([list = std::move(list)]() mutable { std::vector<std::uint64_t>().swap(list); }).join();
    });
  });
  EXPECT_NE(released.find(limb_bytes), std::string::npos) << "the list was freed unwiped";
  EXPECT_EQ(unwiped.load(), 0u) << "the watch saw a free of another thread " << take_unwiped();
  EXPECT_EQ(freed_elsewhere.load(), a_thread_alone + 1) << "the list freed on the other thread";
}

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
  // over-aligned type too; none freed wiped; and it counts all three.
  take_unwiped();
  forget_seen();
  released_during([&] {
    const WatchedRun run(Watched::single);
    std::vector<CurvePoint<C>> copy(mix.inputs);
    const auto aligned = aligned_copy(mix.inputs);
    SecretVector<CurvePoint<C>> wiped(std::span<const CurvePoint<C>>(mix.inputs));
  });
  EXPECT_EQ(unwiped.load(), 2u);
  EXPECT_EQ(seen(Watched::single), 3u);
  take_unwiped();

  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "the portable field code" : "the processor's field code");
    const FieldCode code(portable);
    const WatchedFastBackend<C> backend;
    forget_seen();
    released_during([&] {
      on_a_thread_of_its_own(
          [&] { const Board<C> mixed = reencrypt_permuted(mix.board, order, mix.pairs, mix.key.K); });
    });
    EXPECT_GT(WatchedFastBackend<C>::products.load(), 0u) << "the batch products from the key's table";
    EXPECT_GT(WatchedFastBackend<C>::sums.load(), 0u) << "the batch sums";
    EXPECT_GT(seen(Watched::table_products), 0u) << "the lists of the batch products";
    EXPECT_GT(seen(Watched::sums_of_pairs), 0u) << "the lists of the batch sums";
    EXPECT_EQ(freed_elsewhere.load(), 0u) << "blocks freed on other threads";
    EXPECT_EQ(unwiped.load(), 0u) << "the fast backend freed unwiped " << take_unwiped();
    take_unwiped();
  }
}

// The whole mix, the shuffle with its proof: no block it frees holds a value it drew (the
// pairs' k, the openings, the blinders, the column randomness, the inner argument's fresh
// values) or its negation, whatever list held it; and every block the backend's secret
// operations free, and every scratch list a pool thread keeps, is zero when freed.
TYPED_TEST(ReleasedListsTest, AMixFreesItsSecretsWiped) {
  using C = TypeParam;
  constexpr std::size_t n = 4, w = 2;
  const ExponentPair<C> key = random_exponent_pair<C>();
  Board<C> board(n);
  for (auto& row : board)
    for (std::size_t j = 0; j < w; ++j)
      row.push_back(elgamal_encrypt(random_exponent_pair<C>().K, key.K, random_exponent_pair<C>()));

  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "the portable field code" : "the processor's field code");
    const FieldCode code(portable);
    std::optional<Result<MixResult<C>>> mixed;
    std::string released;
    std::vector<CurveScalar<C>> made;
    forget_seen();
    take_unwiped();
    {
      const WatchedFastBackend<C> backend;
      released = released_during([&] { on_a_thread_of_its_own([&] { mixed.emplace(mix_board(board, key.K)); }); });
      made = WatchedFastBackend<C>::scalars_made();
    }
    ASSERT_TRUE(mixed && mixed->ok()) << (mixed ? mixed->error().to_string() : "no result");
    EXPECT_GT(freed.load(), 0u);
    EXPECT_EQ(freed_elsewhere.load(), 0u) << "blocks freed on other threads";

    // The lists of every kind of secret operation were seen, and were zero.
    EXPECT_GT(seen(Watched::generator_products), 0u) << "the lists of the K = k·G";
    EXPECT_GT(seen(Watched::table_products), 0u) << "the lists of the k·Y";
    EXPECT_GT(seen(Watched::sums_of_pairs), 0u) << "the lists of the batch sums";
    EXPECT_GT(seen(Watched::secret_sum), 0u) << "the lists of the constant-time sums (E_d)";
    EXPECT_GT(seen(Watched::secret_sum_with_table), 0u) << "the lists of the sums over the key's multiples";
    EXPECT_GT(seen(Watched::bounded_secret_sum), 0u) << "the lists of the bounded sum (the images' commitment)";
    EXPECT_GT(seen(Watched::exit), 0u) << "the pool thread's scratch lists";
    EXPECT_EQ(unwiped.load(), 0u) << "the fast backend freed unwiped " << take_unwiped();

    // The draws are the scalars made from bytes that are not challenges: one per pair, the
    // two openings, n blinders, w column pairs, and the inner argument's n + (n − 2) values
    // and three pairs.
    const auto challenges = testing::all_challenges(board, (*mixed)->mixed_board, key.K, (*mixed)->argument);
    std::vector<CurveScalar<C>> draws;
    for (const auto& s : made)
      if (std::find(challenges.begin(), challenges.end(), s) == challenges.end()) draws.push_back(s);
    ASSERT_EQ(draws.size(), n * w + 3 * n + w + 3);
    std::size_t found = 0;
    for (const auto& s : draws) {
      for (const auto& form : {s, scalar_negate(s)}) {
        found += released.find(std::string(reinterpret_cast<const char*>(form.be.data()), form.be.size())) !=
                 std::string::npos;
      }
    }
    EXPECT_EQ(found, 0u) << "drawn values (or their negations) in freed blocks";
  }
}

// A batch product that stops part-way, at a scalar that is not reduced, has made the products
// before it: the list that holds them is wiped all the same, and so is every other list.
TYPED_TEST(ReleasedListsTest, ABatchThatThrowsPartWayFreesItsListsWiped) {
  using C = TypeParam;
  const ExponentPair<C> key = random_exponent_pair<C>();
  std::vector<CurveScalar<C>> k;
  for (int i = 0; i < 3; ++i) k.push_back(random_nonzero_scalar<C>());
  CurveScalar<C> unreduced;
  unreduced.be.fill(0xFF);
  k.push_back(unreduced);
  std::vector<CurvePoint<C>> out(k.size());
  // A sum of two chunks, whose second stops at its first term: the first chunk's sum is made.
  const std::size_t terms = fast::kSecretSumChunk<C> + 1;
  std::vector<CurvePoint<C>> points(terms, key.K);
  std::vector<CurveScalar<C>> sum_scalars(terms - 1, k.front());
  sum_scalars.push_back(unreduced);

  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "the portable field code" : "the processor's field code");
    const FieldCode code(portable);
    const WatchedFastBackend<C> backend;
    const FixedBaseTable<C> table(key.K);
    forget_seen();
    take_unwiped();
    released_during([&] {
      on_a_thread_of_its_own([&] {
        EXPECT_THROW(point_mul_batch<C>(table, k, out), InternalFault);
        EXPECT_THROW(generator_mul_batch<C>(k, out), InternalFault);
        EXPECT_THROW(multi_scalar_mul_secret<C>(points, sum_scalars), InternalFault);
      });
    });
    EXPECT_GT(seen(Watched::table_products), 0u) << "the products of the key's table";
    EXPECT_GT(seen(Watched::generator_products), 0u) << "the products of G";
    EXPECT_GT(seen(Watched::secret_sum), 0u) << "the lists of the sum";
    EXPECT_EQ(freed_elsewhere.load(), 0u) << "blocks freed on other threads";
    EXPECT_EQ(unwiped.load(), 0u) << "the fast backend freed unwiped " << take_unwiped();
  }
}

}  // namespace
}  // namespace korvel::crypto
