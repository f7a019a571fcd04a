// The lane point formulas and the lane sum against the scalar code, lane by lane.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "crypto/group/fast/lanes/lane_points.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/msm_secret.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto::fast::lanes {
namespace {

template <class C>
using F = typename Points<C>::F;

// Gives (7i + 1)·G in entry i: G, 8G, 15G and so on. The tests below rely on these points being
// distinct and none being the negative of another.
template <class C>
std::vector<Affine<C>> points_of_g(std::size_t count) {
  std::vector<Affine<C>> out;
  Projective<C> p = Points<C>::from_affine(Points<C>::generator);
  for (std::size_t i = 0; i < count; ++i) {
    Affine<C> a;
    Points<C>::to_affine(p, a);
    out.push_back(a);
    // 7·(i + 1)·G, so that neighbours are unrelated small multiples.
    for (int k = 0; k < 7; ++k) p = Points<C>::add_mixed(p, Points<C>::generator);
  }
  return out;
}

// Draws again until from_be reports success, so a byte string it refuses never reaches a test. The
// callers seed the generator with fixed numbers, which makes a failing case repeatable.
template <class C>
Scalar<C> random_scalar(std::mt19937_64& rng) {
  for (;;) {
    std::array<std::uint8_t, C::width> be;
    for (auto& byte : be) byte = static_cast<std::uint8_t>(rng());
    Scalar<C> k;
    if (ScalarField<C>::from_be(be, k) != 0) return k;
  }
}

// Limb 0 is the least significant, so the scalar equals v and the higher limbs are zero.
template <class C>
Scalar<C> small_scalar(std::uint64_t v) {
  Scalar<C> k{};
  k[0] = v;
  return k;
}

// Compares affine forms, because the lane sum adds terms in another order than the scalar one and
// may end with a different Z for the same point. The identity flags are compared separately from x
// and y.
template <class C>
void expect_same_point(const Projective<C>& got, const Projective<C>& want) {
  Affine<C> a, b;
  const std::uint64_t got_identity = Points<C>::to_affine(got, a), want_identity = Points<C>::to_affine(want, b);
  EXPECT_EQ(got_identity, want_identity);
  EXPECT_NE(F<C>::equal(a.x, b.x) & F<C>::equal(a.y, b.y), 0u);
}

// Stricter than expect_same_point: X, Y and Z must each match, so (2X : 2Y : 2Z) would fail
// against (X : Y : Z). It suits single formulas, where lane and scalar code must produce the same
// representative.
template <class C>
void expect_same_coordinates(const Projective<C>& got, const Projective<C>& want) {
  EXPECT_NE(F<C>::equal(got.x, want.x) & F<C>::equal(got.y, want.y) & F<C>::equal(got.z, want.z), 0u);
}

template <class C>
class LaneSumTest : public ::testing::Test {};
using LaneCurves = ::testing::Types<P384, P521>;
TYPED_TEST_SUITE(LaneSumTest, LaneCurves, CurveNames);

// Runs one mixed addition and one doubling on eight independent inputs; index l of every array
// travels in lane l. Callers must check lanes_available() first, since these instructions fault on
// a processor without them.
template <class C>
[[gnu::target("avx512f,avx512ifma")]] void lane_formulas(const Projective<C> (&p)[8], const Affine<C> (&q)[8],
                                                         Projective<C> (&sum)[8], Projective<C> (&dbl)[8]) {
  using LF = LaneField<C>;
  using LP = LanePoints<C>;
  const typename Points<C>::Fe *px[8], *py[8], *pz[8], *qx[8], *qy[8], *b[8];
  typename Points<C>::Fe *sx[8], *sy[8], *sz[8], *dx[8], *dy[8], *dz[8];
  for (int l = 0; l < 8; ++l) {
    px[l] = &p[l].x, py[l] = &p[l].y, pz[l] = &p[l].z, qx[l] = &q[l].x, qy[l] = &q[l].y, b[l] = &Points<C>::b;
    sx[l] = &sum[l].x, sy[l] = &sum[l].y, sz[l] = &sum[l].z, dx[l] = &dbl[l].x, dy[l] = &dbl[l].y, dz[l] = &dbl[l].z;
  }
  // load yields the narrower LaneFe<C, 2>, while the point types take wider parameters, so each
  // coordinate is widened before the formulas accept it.
  const typename LP::Projective lp = {LF::template widen<LP::kAcc>(LF::load(px)),
                                      LF::template widen<LP::kAcc>(LF::load(py)),
                                      LF::template widen<LP::kAcc>(LF::load(pz))};
  const typename LP::Affine lq = {LF::template widen<4>(LF::load(qx)), LF::template widen<4>(LF::load(qy))};
  const auto lb = LF::load(b);
  const typename LP::Projective s = LP::add_mixed(lp, lq, lb), d = LP::dbl(lp, lb);
  LF::store(s.x, sx), LF::store(s.y, sy), LF::store(s.z, sz);
  LF::store(d.x, dx), LF::store(d.y, dy), LF::store(d.z, dz);
}

// Identity accumulators, P + P, P + (−P) and unrelated points, in the lanes of one call.
TYPED_TEST(LaneSumTest, FormulasAgreeWithTheScalarOnes) {
  using C = TypeParam;
  // Asks lanes_available() and not lanes_enabled(), so the lanes are tested even when use_adx is
  // off.
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  const auto pts = points_of_g<C>(12);
  Projective<C> p[8];
  Affine<C> q[8];
  // The exceptional additions sit beside ordinary ones, so a result leaking between lanes would
  // show. Lane 1 adds 8G + 8G, lanes 2 and 7 end at the identity, and lane 3 computes 44G + 29G.
  // Lanes 0 and 5 also make the doubling below start from the identity.
  p[0] = Points<C>::identity(), q[0] = pts[0];
  p[1] = Points<C>::from_affine(pts[1]), q[1] = pts[1];
  p[2] = Points<C>::from_affine(pts[2]), q[2] = Points<C>::negate(pts[2]);
  p[3] = Points<C>::dbl(Points<C>::from_affine(pts[3])), q[3] = pts[4];  // Z ≠ 1
  p[4] = Points<C>::add_mixed(Points<C>::from_affine(pts[5]), pts[6]), q[4] = pts[5];
  p[5] = Points<C>::identity(), q[5] = pts[7];
  p[6] = Points<C>::dbl(Points<C>::from_affine(pts[8])), q[6] = pts[8];  // 2P + P
  p[7] = Points<C>::from_affine(Points<C>::negate(pts[9])), q[7] = pts[9];
  Projective<C> sum[8], dbl[8];
  lane_formulas<C>(p, q, sum, dbl);
  for (int l = 0; l < 8; ++l) {
    SCOPED_TRACE(l);
    expect_same_coordinates<C>(sum[l], Points<C>::add_mixed(p[l], q[l]));
    expect_same_coordinates<C>(dbl[l], Points<C>::dbl(p[l]));
  }
}

struct SumCase {
  const char* name;
  std::size_t n;
  int kind;  // 0 random, 1 zero scalars, 2 n − 1 and small, 3 repeated and opposite bases, 4 cancelling
};

TYPED_TEST(LaneSumTest, SumsAgreeWithTheScalarSum) {
  using C = TypeParam;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  // The counts straddle the group size of eight: 7 leaves one lane padded, 8 none, 9 opens a
  // second group with seven padded, and 23 fills three groups but for one lane.
  const SumCase cases[] = {{"one", 1, 0},         {"two", 2, 0},          {"seven", 7, 0},
                           {"eight", 8, 0},       {"nine", 9, 0},         {"twenty-three", 23, 0},
                           {"zero scalars", 9, 1}, {"n - 1 and small", 12, 2}, {"repeated and opposite", 17, 3},
                           {"cancelling", 16, 4}};
  std::mt19937_64 rng(521);
  // Must hold at least as many points as the largest case, 23, because each case copies a prefix
  // of it.
  const auto base = points_of_g<C>(24);
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Affine<C>> points(base.begin(), base.begin() + c.n);
    std::vector<Scalar<C>> scalars;
    for (std::size_t t = 0; t < c.n; ++t) scalars.push_back(random_scalar<C>(rng));
    if (c.kind == 1) {
      // Zeroes terms 0, 2, 4, 6 and 8. Term 8 is alone in the second group, so that whole group
      // has zero digits and must leave the accumulators as they were.
      for (std::size_t t = 0; t < c.n; t += 2) scalars[t] = Scalar<C>{};
    } else if (c.kind == 2) {
      // 0 − 1 wraps to n − 1. The terms then cycle through n − 1, n − 2 and t itself, so lanes
      // with large scalars run beside lanes whose upper digits are zero.
      const Scalar<C> n_minus_1 = ScalarField<C>::sub(Scalar<C>{}, small_scalar<C>(1));
      for (std::size_t t = 0; t < c.n; ++t)
        scalars[t] = t % 3 == 0 ? n_minus_1 : t % 3 == 1 ? ScalarField<C>::sub(n_minus_1, small_scalar<C>(1)) : small_scalar<C>(t);
    } else if (c.kind == 3) {
      // Makes triples P, P, −P: term 1 copies term 0 and term 2 negates it. The scalars stay
      // random, so the triples do not cancel by design.
      for (std::size_t t = 1; t < c.n; t += 3) points[t] = points[t - 1];
      for (std::size_t t = 2; t < c.n; t += 3) points[t] = Points<C>::negate(points[t - 2]);
    } else if (c.kind == 4) {
      // k·P + (n − k)·P over every pair: the identity.
      for (std::size_t t = 1; t < c.n; t += 2) points[t] = points[t - 1], scalars[t] = ScalarField<C>::neg(scalars[t - 1]);
    }
    const Projective<C> want = secret_sum_of_points<C>(points, scalars);
    expect_same_point<C>(lane_secret_sum_of_points<C>(points, scalars), want);
    // The second entry point takes the 16 multiples per term ready made, so the list is sized
    // before make_multiples fills it. Both entry points must match the same reference.
    std::vector<Affine<C>> multiples(c.n * kWindowEntries);
    make_multiples<C>(points, multiples);
    expect_same_point<C>(lane_secret_sum<C>(multiples, scalars), want);
    // Partners sit in neighbouring lanes: lane 0 ends with k0·P0 + k8·P8 and lane 1 with its
    // negative. They meet only when the eight accumulators are added up, which passes through the
    // identity after each pair. The count must be even, or one term would have no partner.
    if (c.kind == 4) {
      EXPECT_NE(Points<C>::is_identity(want), 0u);
    }
  }
}

// Short scalars take only the windows their public bound needs.
TYPED_TEST(LaneSumTest, FewerWindowsForShortScalars) {
  using C = TypeParam;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  const auto points = points_of_g<C>(11);
  for (std::size_t windows : {1, 2, 3, 7}) {
    SCOPED_TRACE(windows);
    std::mt19937_64 rng(windows);
    std::vector<Scalar<C>> scalars;
    // Below this limit no carry leaves the lowest w windows. For w = 2 the largest scalar is 511 =
    // 16·32 − 1, digits 16 and −1; term 0 always takes that largest value.
    const std::uint64_t below = std::uint64_t{1} << (5 * windows - 1);  // 2^(5w − 1)
    for (std::size_t t = 0; t < points.size(); ++t) scalars.push_back(small_scalar<C>(t == 0 ? below - 1 : rng() % below));
    expect_same_point<C>(lane_secret_sum_of_points<C>(points, scalars, windows), secret_sum_of_points<C>(points, scalars));
    // One scalar past the bound is refused, not summed wrong.
    scalars[5] = small_scalar<C>(std::uint64_t{1} << (5 * windows));
    // 2^(5w) has its first non-zero digit in window w, just above those requested: for w = 1, 32
    // is digit 0 then digit 1. recode_lanes reports it and the sum throws.
    EXPECT_THROW(lane_secret_sum_of_points<C>(points, scalars, windows), InternalFault);
  }
}

}  // namespace
}  // namespace korvel::crypto::fast::lanes

namespace korvel::crypto::fast::lanes {
namespace {

// Eight products at a time over a fixed-base table, against table_mul_ct one by one: edge
// scalars and random ones, counts that fill the last group of eight and counts that do not.
TYPED_TEST(LaneSumTest, TableProductsAgreeWithTheScalarOnes) {
  using C = TypeParam;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  std::mt19937_64 rng(384);
  const Scalar<C> one = small_scalar<C>(1), n_minus_1 = ScalarField<C>::neg(one);
  // (n − 1)/2 and (n + 1)/2 from the order's bits.
  Scalar<C> half = ScalarField<C>::order;
  // Shifts right by one across limbs, each taking the low bit of the next as its top bit. Going
  // upwards matters, as half[i + 1] must still be unshifted when read. The order is odd, so the
  // result is (n − 1)/2.
  for (std::size_t i = 0; i < half.size(); ++i) half[i] = (half[i] >> 1) | (i + 1 < half.size() ? half[i + 1] << 63 : 0);
  // 16 is the largest digit magnitude, while 17 needs a carry: 32 − 15. Zero must leave its lane
  // at the identity through every window.
  std::vector<Scalar<C>> edges = {Scalar<C>{}, one, small_scalar<C>(2), n_minus_1, ScalarField<C>::sub(n_minus_1, one),
                                  half, ScalarField<C>::add(half, one), small_scalar<C>(16), small_scalar<C>(17)};
  Scalar<C> high{};
  // Keeps the scalar below the order, since its top limb is one less and the rest are zero.
  high[high.size() - 1] = ScalarField<C>::order[high.size() - 1] - 1;  // high bits set
  edges.push_back(high);
  const MultiplesTable<C> own = build_multiples_table<C>(points_of_g<C>(3)[2]);
  for (const MultiplesTable<C>* table : {&own, &generator_table<C>()}) {
    for (std::size_t n : {1, 8, 10, 17}) {
      SCOPED_TRACE(n);
      std::vector<Scalar<C>> scalars;
      // There are ten edge scalars, so n = 10 uses exactly those, with the last two in a second,
      // partly filled group, and n = 17 adds seven random ones. Counts 1 and 8 are all random.
      for (std::size_t i = 0; i < n; ++i) scalars.push_back(i < edges.size() && n > 8 ? edges[i] : random_scalar<C>(rng));
      std::vector<Projective<C>> out(n);
      lane_table_mul_batch<C>(*table, scalars, out);
      for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        expect_same_point<C>(out[i], table_mul_ct<C>(*table, scalars[i]));
      }
    }
  }
}

}  // namespace
}  // namespace korvel::crypto::fast::lanes
