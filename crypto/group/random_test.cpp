#include "crypto/group/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class RandomScalarTest : public ::testing::Test {};
TYPED_TEST_SUITE(RandomScalarTest, AllCurves, CurveNames);

// Bit `index` of a big-endian byte string, counted from its most significant bit.
template <std::size_t N>
unsigned bit_from_top(const std::array<std::uint8_t, N>& be, std::size_t index) {
  return (be[index / 8] >> (7 - index % 8)) & 1u;
}

// Every order is within 2^-32 of a power of two, so the three bits from the order's top bit
// down are uniform to that precision: each of their eight values takes an eighth of the draws.
// A mask that cleared the top bit would leave half of the values empty. With 16,000 draws a
// value has 2,000 expected and a standard deviation of 42, so the bounds sit 7 deviations
// out: the odds of a false failure are below 10^-12 for each.
TYPED_TEST(RandomScalarTest, TheTopBitsOfTheOrderAreUniform) {
  using C = TypeParam;
  const std::size_t top = static_cast<std::size_t>(std::countl_zero(group_order<C>()[0]));
  std::array<int, 8> counts{};
  for (int i = 0; i < 16000; ++i) {
    const auto be = random_scalar<C>().be;
    ++counts[bit_from_top(be, top) << 2 | bit_from_top(be, top + 1) << 1 | bit_from_top(be, top + 2)];
  }
  for (std::size_t value = 0; value < counts.size(); ++value) {
    EXPECT_GT(counts[value], 1700) << value;
    EXPECT_LT(counts[value], 2300) << value;
  }
}

}  // namespace
}  // namespace korvel::crypto
