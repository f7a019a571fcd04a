/*
 * Runs typed tests over every curve in AllCurves, checking point addition, scalar multiplication,
 * scalar arithmetic modulo the group order n and multi-scalar sums. Expected values come from
 * algebraic identities or from a second route through the same API, so no test vectors are stored.
 * The calls go to whichever backend is active, since nothing here selects one.
 */
#include "crypto/group/arithmetic.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class ArithmeticTest : public ::testing::Test {};
TYPED_TEST_SUITE(ArithmeticTest, AllCurves, CurveNames);

// Gives n - k by subtracting k from zero modulo n, so n_minus(1) is the largest reduced scalar; k
// = 0 gives zero, not n.
template <class C>
CurveScalar<C> n_minus(std::uint64_t k) {
  return scalar_sub(CurveScalar<C>{}, scalar_from_u64<C>(k));
}

TYPED_TEST(ArithmeticTest, AdditionIsDefinedForEveryPair) {
  using C = TypeParam;
  const auto g = generator<C>();
  const auto id = CurvePoint<C>::identity();
  const auto two = generator_mul(scalar_from_u64<C>(2));
  // Doubling and adding an inverse both make the affine chord slope 0/0 or a division by zero, so
  // they need checks of their own.
  EXPECT_EQ(point_add(g, g), two);
  EXPECT_EQ(point_add(g, point_negate(g)), id);
  EXPECT_EQ(point_add(id, g), g);
  EXPECT_EQ(point_add(g, id), g);
  EXPECT_EQ(point_add(id, id), id);
  EXPECT_EQ(point_negate(id), id);
  EXPECT_EQ(point_add(two, point_negate(g)), g);
}

TYPED_TEST(ArithmeticTest, MultiplicationEdgeScalars) {
  using C = TypeParam;
  const auto g = generator<C>();
  const auto p = random_exponent_pair<C>().K;
  EXPECT_TRUE(point_mul(p, CurveScalar<C>{}).is_identity());
  EXPECT_EQ(point_mul(p, scalar_from_u64<C>(1)), p);
  // n·p is the identity, hence (n - 1)·p = -p.
  EXPECT_EQ(point_mul(p, n_minus<C>(1)), point_negate(p));
  EXPECT_EQ(generator_mul(n_minus<C>(1)), point_negate(g));
  EXPECT_TRUE(point_mul(CurvePoint<C>::identity(), scalar_from_u64<C>(5)).is_identity());
  EXPECT_TRUE(generator_mul(CurveScalar<C>{}).is_identity());
}

TYPED_TEST(ArithmeticTest, ScalarFieldLaws) {
  using C = TypeParam;
  const auto a = random_scalar<C>(), b = random_scalar<C>();
  EXPECT_EQ(scalar_sub(scalar_add(a, b), b), a);
  EXPECT_TRUE(scalar_is_zero(scalar_add(a, scalar_negate(a))));
  EXPECT_EQ(scalar_mul_mod_n(a, scalar_inverse(a)), scalar_from_u64<C>(1));
  EXPECT_EQ(scalar_add(n_minus<C>(1), scalar_from_u64<C>(1)), CurveScalar<C>{});
  EXPECT_EQ(generator_mul(scalar_mul_mod_n(a, b)), point_mul(generator_mul(a), b));
  EXPECT_EQ(generator_mul(scalar_add(a, b)), point_add(generator_mul(a), generator_mul(b)));
  // n itself is the smallest value that must be refused as unreduced.
  EXPECT_FALSE(scalar_from_be_bytes<C>(group_order<C>()).has_value());
}

TYPED_TEST(ArithmeticTest, MultiScalarSumMatchesTheSumOfProducts) {
  using C = TypeParam;
  for (std::size_t size : {0u, 1u, 2u, 65u, 130u}) {
    std::vector<CurvePoint<C>> points;
    std::vector<CurveScalar<C>> scalars;
    auto expected = CurvePoint<C>::identity();
    // For example, i = 1 repeats point 0, i = 2 has a zero scalar, i = 3 is the identity, and i =
    // 11 repeats the identity of i = 10.
    for (std::size_t i = 0; i < size; ++i) {
      // Repeated points, zero scalars and the identity among the points.
      const auto p = i % 7 == 3 ? CurvePoint<C>::identity() : (i % 5 == 1 && i > 0 ? points[i - 1] : random_exponent_pair<C>().K);
      const auto k = i % 4 == 2 ? CurveScalar<C>{} : random_scalar<C>();
      points.push_back(p);
      scalars.push_back(k);
      expected = point_add(expected, point_mul(p, k));
    }
    EXPECT_EQ(multi_scalar_mul<C>(points, scalars), expected) << size;
  }
}

}  // namespace
}  // namespace korvel::crypto
