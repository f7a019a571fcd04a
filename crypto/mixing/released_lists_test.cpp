// What a mix's re-encryption gives back to the heap: none of its working lists may still hold
// a value that, beside the public boards, tells the secret order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/support/testing/freed_blocks.hpp"

// While a recording runs, every block freed is copied, as it was at that moment, into a buffer
// set aside beforehand.
namespace {

constexpr std::size_t kRecordBytes = std::size_t{64} << 20;
unsigned char* record = nullptr;
std::atomic<std::size_t> recorded{0};

void note_release(const void* p, std::size_t size) noexcept {
  const std::size_t at = recorded.fetch_add(size, std::memory_order_relaxed);
  if (at + size <= kRecordBytes) std::memcpy(record + at, p, size);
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

template <class C>
class ReleasedListsTest : public ::testing::Test {};
TYPED_TEST_SUITE(ReleasedListsTest, AllCurves, CurveNames);

TYPED_TEST(ReleasedListsTest, TheReencryptionFreesNoListThatTellsTheOrder) {
  using C = TypeParam;
  constexpr std::size_t n = 6, w = 2;
  const ExponentPair<C> key = random_exponent_pair<C>();
  Board<C> board(n);
  std::vector<CurvePoint<C>> inputs;
  for (auto& row : board) {
    for (std::size_t j = 0; j < w; ++j) {
      row.push_back(elgamal_encrypt(random_exponent_pair<C>().K, key.K, random_exponent_pair<C>()));
      inputs.push_back(row.back().r);
      inputs.push_back(row.back().c);
    }
  }

  // The recording sees what it should: a plain list of the inputs, freed.
  EXPECT_EQ(held(released_during([&] { std::vector<CurvePoint<C>> copy(inputs); }), inputs), inputs.size());

  ExponentMatrix<C> pairs;
  const std::string drawing = released_during([&] { pairs = random_exponent_matrix<C>(n, w); });
  std::vector<CurvePoint<C>> K, kY;
  for (const auto& row : pairs) {
    for (const auto& pair : row) {
      K.push_back(pair.K);
      kY.push_back(point_mul(key.K, pair.k));
    }
  }
  EXPECT_EQ(held(drawing, K), 0u) << "the multiples of G";

  const Permutation order = random_permutation(n);
  const std::string reencryption =
      released_during([&] { const Board<C> mixed = reencrypt_permuted(board, order, pairs, key.K); });
  EXPECT_EQ(held(reencryption, inputs), 0u) << "the input rows in permuted order";
  EXPECT_EQ(held(reencryption, K), 0u) << "the multiples of G";
  EXPECT_EQ(held(reencryption, kY), 0u) << "the multiples of the key";
}

}  // namespace
}  // namespace korvel::crypto
