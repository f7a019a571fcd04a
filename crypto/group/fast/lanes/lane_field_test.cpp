// The lane field against OpenSSL's BIGNUM arithmetic: each lane of every call a different
// value, from 0 and 1 up to the largest value each operation accepts.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <array>
#include <vector>

#include "crypto/group/fast/lanes/lane_field.hpp"
#include "crypto/group/fast/lanes/lane_sqrt.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/point.hpp"
#include "crypto/group/test_bignum.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto::fast::lanes {
namespace {

Bn bn_new() { return Bn(BN_new()); }

template <class C>
using P = LaneParams<C>;
template <class C>
using Wide = Limbs<P<C>::N + 1>;
template <class C>
using Element = typename CurveParams<C>::Field::Element;

template <class C>
Bn prime() {
  std::array<std::uint8_t, 8 * P<C>::N> be{};
  to_be(P<C>::prime, be);
  return Bn(BN_bin2bn(be.data(), be.size(), nullptr));
}

template <class C>
Wide<C> wide_of(const BIGNUM* v) {
  std::array<std::uint8_t, 8 * (P<C>::N + 1)> le{};
  EXPECT_EQ(BN_bn2lebinpad(v, le.data(), le.size()), static_cast<int>(le.size()));
  Wide<C> w{};
  for (std::size_t i = 0; i < le.size(); ++i) w[i / 8] |= static_cast<std::uint64_t>(le[i]) << (8 * (i % 8));
  return w;
}

template <class C>
std::vector<std::uint8_t> bytes_of(const BIGNUM* v) {
  std::vector<std::uint8_t> out(C::width);
  EXPECT_EQ(BN_bn2binpad(v, out.data(), out.size()), static_cast<int>(out.size()));
  return out;
}

template <class C>
std::vector<std::uint8_t> bytes_of(const Element<C>& e) {
  std::array<std::uint8_t, C::width> be{};
  CurveParams<C>::Field::to_be(e, be);
  return {be.begin(), be.end()};
}

// Values below m·p: the small ones, p and its neighbours, limb boundaries, the top of the
// bound and random ones with the high bits set.
template <class C>
std::vector<Wide<C>> raw_values(std::uint64_t m) {
  const Bn p = prime<C>();
  Bn top = bn_new();
  BN_copy(top.get(), p.get());
  BN_mul_word(top.get(), m);
  std::vector<Wide<C>> out;
  auto add = [&](const BIGNUM* v) { out.push_back(wide_of<C>(v)); };
  Bn v = bn_new();
  for (BN_ULONG small : {0, 1, 2}) {
    BN_set_word(v.get(), small);
    add(v.get());
  }
  for (const BIGNUM* base : {p.get(), top.get()}) {
    for (long delta : {-2, -1, 0, 1}) {
      BN_copy(v.get(), base);
      if (delta < 0) BN_sub_word(v.get(), -delta); else BN_add_word(v.get(), delta);
      if (BN_cmp(v.get(), top.get()) < 0) add(v.get());
    }
  }
  for (int bit : {51, 52, 103, 104, 260, 383, 416, 520}) {
    for (int minus : {0, 1}) {
      BN_zero(v.get());
      BN_set_bit(v.get(), bit);
      if (minus) BN_sub_word(v.get(), 1);
      if (BN_cmp(v.get(), top.get()) < 0) add(v.get());
    }
  }
  BN_rshift1(v.get(), top.get());
  add(v.get());
  for (int i = 0; i < 12; ++i) {
    BN_rand_range(v.get(), top.get());
    if (i % 2 == 0) {
      // near the top of the bound
      Bn t = bn_new();
      BN_rshift(t.get(), top.get(), 4);
      BN_sub(v.get(), top.get(), t.get());
      Bn r = bn_new();
      BN_rand_range(r.get(), t.get());
      BN_add(v.get(), v.get(), r.get());
    }
    add(v.get());
  }
  return out;
}

template <class C, std::uint64_t M>
[[gnu::target("avx512f,avx512ifma")]] LaneFe<C, M> raw_lanes(const std::array<Wide<C>, 8>& v) {
  constexpr std::size_t L = P<C>::L;
  alignas(64) std::uint64_t limbs[L][8];
  for (std::size_t lane = 0; lane < 8; ++lane) {
    const auto r = to_radix52<P<C>::N + 1, L>(v[lane]);
    for (std::size_t i = 0; i < L; ++i) limbs[i][lane] = r[i];
  }
  LaneFe<C, M> out;
  for (std::size_t i = 0; i < L; ++i) out.l[i] = _mm512_load_si512(limbs[i]);
  return out;
}

template <class C, std::uint64_t M>
[[gnu::target("avx512f,avx512ifma")]] std::array<std::vector<std::uint8_t>, 8> lane_bytes(const LaneFe<C, M>& a) {
  Element<C> e[8];
  Element<C>* const out[8] = {&e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7]};
  LaneField<C>::store(a, out);
  std::array<std::vector<std::uint8_t>, 8> r;
  for (std::size_t i = 0; i < 8; ++i) r[i] = bytes_of<C>(e[i]);
  return r;
}

struct Results {
  std::array<std::vector<std::uint8_t>, 8> add, sub, neg, mul, sqr, blend, a;
  __mmask8 equal, equal_plus_p;
};

template <class C, std::uint64_t M>
[[gnu::target("avx512f,avx512ifma")]] Results lane_results(const std::array<Wide<C>, 8>& a,
                                                           const std::array<Wide<C>, 8>& b) {
  using LF = LaneField<C>;
  const auto x = raw_lanes<C, M>(a), y = raw_lanes<C, M>(b);
  Results r;
  r.a = lane_bytes(x);
  r.add = lane_bytes(LF::add(x, y));
  r.sub = lane_bytes(LF::sub(x, y));
  r.neg = lane_bytes(LF::neg(y));
  r.mul = lane_bytes(LF::mul(x, y));
  r.sqr = lane_bytes(LF::sqr(x));
  r.blend = lane_bytes(LF::blend(0xA5, x, y));  // y where the mask is set
  r.equal = LF::equal(x, y);
  r.equal_plus_p = LF::equal(x, LF::add(x, LF::template constant<2>(P<C>::p)));  // the same value
  return r;
}

template <class C>
class LaneFieldTest : public ::testing::Test {};
using LaneCurves = ::testing::Types<P384, P521>;
TYPED_TEST_SUITE(LaneFieldTest, LaneCurves, CurveNames);

// The largest magnitude of each input such that their product stays within the bound.
template <class C>
constexpr std::uint64_t kInputMagnitude = std::uint64_t{1} << (ceil_log2(P<C>::max_product_magnitude) / 2);

TYPED_TEST(LaneFieldTest, OperationsAgreeWithBignumUpToTheirBounds) {
  using C = TypeParam;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  constexpr std::uint64_t M = kInputMagnitude<C>;
  BnCtx ctx(BN_CTX_new());
  const Bn p = prime<C>();
  // A lane value v stands for v/R mod p.
  Bn r_inv = bn_new(), r = bn_new();
  BN_zero(r.get());
  BN_set_bit(r.get(), 52 * P<C>::L);
  BN_mod_inverse(r_inv.get(), r.get(), p.get(), ctx.get());
  const auto values = raw_values<C>(M);
  const std::size_t n = values.size();
  auto bn_of = [](const Wide<C>& w) {
    std::array<std::uint8_t, 8 * (P<C>::N + 1)> be{};
    to_be(w, be);
    return Bn(BN_bin2bn(be.data(), be.size(), nullptr));
  };
  for (std::size_t c = 0; c < n; ++c) {
    std::array<Wide<C>, 8> a, b;
    for (std::size_t lane = 0; lane < 8; ++lane) {
      a[lane] = values[(c + lane) % n];
      b[lane] = values[(3 * c + 5 * lane + 1) % n];
    }
    const Results got = lane_results<C, M>(a, b);
    for (std::size_t lane = 0; lane < 8; ++lane) {
      SCOPED_TRACE(testing::Message() << "case " << c << " lane " << lane);
      Bn x = bn_of(a[lane]), y = bn_of(b[lane]), xr = bn_new(), yr = bn_new(), t = bn_new(), zero = bn_new();
      BN_zero(zero.get());
      BN_mod_mul(xr.get(), x.get(), r_inv.get(), p.get(), ctx.get());
      BN_mod_mul(yr.get(), y.get(), r_inv.get(), p.get(), ctx.get());
      EXPECT_EQ(got.a[lane], bytes_of<C>(xr.get()));
      BN_mod_add(t.get(), xr.get(), yr.get(), p.get(), ctx.get());
      EXPECT_EQ(got.add[lane], bytes_of<C>(t.get()));
      BN_mod_sub(t.get(), xr.get(), yr.get(), p.get(), ctx.get());
      EXPECT_EQ(got.sub[lane], bytes_of<C>(t.get()));
      BN_mod_sub(t.get(), zero.get(), yr.get(), p.get(), ctx.get());
      EXPECT_EQ(got.neg[lane], bytes_of<C>(t.get()));
      BN_mod_mul(t.get(), xr.get(), yr.get(), p.get(), ctx.get());
      EXPECT_EQ(got.mul[lane], bytes_of<C>(t.get()));
      BN_mod_mul(t.get(), xr.get(), xr.get(), p.get(), ctx.get());
      EXPECT_EQ(got.sqr[lane], bytes_of<C>(t.get()));
      EXPECT_EQ(got.blend[lane], (0xA5 >> lane) & 1 ? bytes_of<C>(yr.get()) : bytes_of<C>(xr.get()));
      EXPECT_EQ((got.equal >> lane) & 1, BN_cmp(xr.get(), yr.get()) == 0 ? 1 : 0);
      EXPECT_EQ((got.equal_plus_p >> lane) & 1, 1);
    }
  }
}

template <class C>
[[gnu::target("avx512f,avx512ifma")]] void round_trip(const Element<C>* const (&in)[8], Element<C>* const (&out)[8]) {
  LaneField<C>::store(LaneField<C>::load(in), out);
}

// Scalar elements in any of their representations (P-521's are not canonical) come back from
// the lanes as the same values.
TYPED_TEST(LaneFieldTest, ScalarElementsRoundTrip) {
  using C = TypeParam;
  using F = typename CurveParams<C>::Field;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  const Element<C> g = Points<C>::generator.x, h = Points<C>::generator.y;
  const Element<C> values[8] = {F::zero(), F::one(), F::neg(F::one()), g, F::add(g, h), F::sub(F::zero(), h),
                                F::mul(g, h), F::add(F::add(g, g), F::neg(h))};
  Element<C> back[8];
  const Element<C>* in[8];
  Element<C>* out[8];
  for (int i = 0; i < 8; ++i) in[i] = &values[i], out[i] = &back[i];
  round_trip<C>(in, out);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(F::equal(back[i], values[i]), 0u) << i;
    EXPECT_EQ(bytes_of<C>(back[i]), bytes_of<C>(values[i])) << i;
  }
}

// The lane roots against the scalar field's, value by value: the root and whether it is a
// square, and where the answer is known, that answer (both run one chain, so a wrong chain
// would agree with itself). The list's last lane group is partial.
TYPED_TEST(LaneFieldTest, SquareRootsAgreeWithTheScalarField) {
  using C = TypeParam;
  using F = typename CurveParams<C>::Field;
  if (!lanes_available()) GTEST_SKIP() << "no AVX-512 IFMA";
  enum Expect { square, not_square, either };
  struct Case {
    Element<C> value;
    Expect expect;
  };
  const Element<C> minus_one = F::neg(F::one());
  std::vector<Case> cases = {{F::zero(), square},
                             {F::one(), square},
                             {minus_one, not_square},  // p = 3 mod 4
                             {F::add(minus_one, minus_one), either},
                             {Points<C>::curve_rhs(Points<C>::generator.x), square}};
  const Bn p = prime<C>();
  Bn v = bn_new();
  for (int i = 0; i < 12; ++i) {
    BN_rand_range(v.get(), p.get());
    std::array<std::uint8_t, C::width> be{};
    ASSERT_EQ(BN_bn2binpad(v.get(), be.data(), be.size()), static_cast<int>(be.size()));
    Element<C> r;
    ASSERT_NE(F::from_be(be, r), 0u);
    cases.push_back({F::sqr(r), square});
    cases.push_back({F::neg(F::sqr(r)), F::is_zero(r) ? square : not_square});
    cases.push_back({r, either});
  }
  std::vector<Element<C>> values, roots(cases.size());
  std::vector<std::uint8_t> is_square(cases.size(), 0xEE);
  for (const auto& c : cases) values.push_back(c.value);
  lane_sqrt_batch<C>(values, roots, is_square);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    Element<C> root;
    const std::uint64_t scalar_square = F::sqrt(values[i], root) & 1;
    EXPECT_EQ(bytes_of<C>(roots[i]), bytes_of<C>(root));
    EXPECT_EQ(is_square[i], scalar_square);
    if (cases[i].expect != either) {
      EXPECT_EQ(is_square[i], cases[i].expect == square ? 1 : 0);
    }
    if (is_square[i] == 1) {
      EXPECT_NE(F::equal(F::sqr(roots[i]), values[i]), 0u);
    }
  }
}

}  // namespace
}  // namespace korvel::crypto::fast::lanes
