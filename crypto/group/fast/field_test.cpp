// The field and scalar layers against OpenSSL's BIGNUM arithmetic, on edge values and on
// random ones, for all four curves.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"
#include "crypto/group/test_bignum.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto::fast {
namespace {

// Reads W big-endian bytes into a newly allocated BIGNUM that the returned Bn owns; leading zero
// bytes are harmless, so fixed-width encodings go in unchanged.
template <std::size_t W>
Bn bn(const std::array<std::uint8_t, W>& be) {
  return Bn(BN_bin2bn(be.data(), W, nullptr));
}

// Inverse of bn(): the value is padded with leading zeros to exactly W bytes, so results compare
// as plain arrays. BN_bn2binpad returns −1 for a value that needs more than W bytes, which fails
// the expectation; callers therefore reduce modulo p or n first.
template <std::size_t W>
std::array<std::uint8_t, W> bytes(const BIGNUM* v) {
  std::array<std::uint8_t, W> out{};
  EXPECT_EQ(BN_bn2binpad(v, out.data(), W), static_cast<int>(W));
  return out;
}

// The edge values 0, 1, 2, m − 1, m − 2, (m − 1)/2, (m + 1)/2, a few powers of two around
// limb boundaries below m, and random values below m.
template <std::size_t W>
std::vector<std::array<std::uint8_t, W>> edge_values(const std::array<std::uint8_t, W>& modulus) {
  const Bn m = bn(modulus);
  std::vector<Bn> values;
  // Hands the raw pointer to an owning Bn, so a BIGNUM passed to add must not be freed afterwards.
  auto add = [&](BIGNUM* v) { values.emplace_back(v); };
  for (BN_ULONG small : {0, 1, 2}) {
    BIGNUM* v = BN_new();
    BN_set_word(v, small);
    add(v);
  }
  // With 0, 1 and 2 before them, m − 1 and m − 2 land at indices 3 and 4.
  // UnreducedChainsAgreeWithBignum picks its start values by those indices, so new values belong
  // after these.
  for (BN_ULONG below : {1, 2}) {
    BIGNUM* v = BN_dup(m.get());
    BN_sub_word(v, below);
    add(v);
  }
  // The modulus is odd, so the shift drops its low bit and gives (m − 1)/2; adding 1 gives (m +
  // 1)/2. For m = 7 these are 3 and 4, the two values whose doubles, 6 and 8, lie on either side
  // of m.
  BIGNUM* half = BN_dup(m.get());
  BN_rshift1(half, half);
  add(half);
  BIGNUM* half_up = BN_dup(half);
  BN_add_word(half_up, 1);
  add(half_up);
  for (int bit : {57, 58, 63, 64, 127, 128, 255}) {
    BIGNUM* v = BN_new();
    BN_set_bit(v, bit);
    // add() takes ownership only of the powers it keeps, so one that is not below m has to be
    // freed here.
    if (BN_cmp(v, m.get()) < 0) add(v); else BN_free(v);
  }
  // Drawn afresh on each run from [0, m), so a failure on one of these values may not come back on
  // the next run.
  for (int i = 0; i < 24; ++i) {
    BIGNUM* v = BN_new();
    BN_rand_range(v, m.get());
    add(v);
  }
  std::vector<std::array<std::uint8_t, W>> out;
  for (const Bn& v : values) out.push_back(bytes<W>(v.get()));
  return out;
}

template <class C>
class FieldTest : public ::testing::Test {};
// Instantiates every TYPED_TEST of this fixture once per curve in AllCurves; the fixture itself
// holds no state.
TYPED_TEST_SUITE(FieldTest, AllCurves, CurveNames);

TYPED_TEST(FieldTest, FieldOperationsAgreeWithBignum) {
  using C = TypeParam;
  using F = typename CurveParams<C>::Field;
  constexpr std::size_t w = C::width;
  BnCtx ctx(BN_CTX_new());
  const auto& p_bytes = field_prime<C>();
  const Bn p = bn(p_bytes);
  const auto values = edge_values(p_bytes);
  // from_be returns a mask, nonzero when the encoding is below p. Every edge value is below p, so
  // a zero mask here is a failure of from_be itself.
  auto element = [](const std::array<std::uint8_t, w>& be) {
    typename F::Element e;
    EXPECT_NE(F::from_be(be, e), 0u);
    return e;
  };
  // to_be writes the reduced value, so two elements with different limbs but the same residue give
  // equal bytes. The comparisons below rely on that.
  auto out = [](const typename F::Element& e) {
    std::array<std::uint8_t, w> be{};
    F::to_be(e, be);
    return be;
  };
  for (const auto& a_bytes : values) {
    const Bn a = bn(a_bytes);
    const auto a_el = element(a_bytes);
    EXPECT_EQ(out(a_el), a_bytes);
    Bn r(BN_new()), zero(BN_new());
    BN_zero(zero.get());
    // For a = 0 the reference is 0, not p, so neg must also encode its result as zero.
    BN_mod_sub(r.get(), zero.get(), a.get(), p.get(), ctx.get());
    EXPECT_EQ(out(F::neg(a_el)), bytes<w>(r.get()));
    EXPECT_EQ(F::is_zero(a_el) != 0, BN_is_zero(a.get()) == 1);
    // Unlike is_zero and equal, which return masks and are tested against 0, is_odd must return
    // exactly 0 or 1.
    EXPECT_EQ(F::is_odd(a_el), static_cast<std::uint64_t>(BN_is_odd(a.get())));
    // BN_mod_inverse returns null for a = 0. The conditional below then avoids passing null to
    // bytes() and expects the field's inverse of 0 to be 0, since a_bytes is all zeros in that
    // case.
    Bn inv(BN_mod_inverse(nullptr, a.get(), p.get(), ctx.get()));
    EXPECT_EQ(out(F::inv(a_el)), BN_is_zero(a.get()) ? a_bytes : bytes<w>(inv.get()));
    typename F::Element root;
    const bool square = F::sqrt(a_el, root) != 0;
    // BN_mod_sqrt returns null for a non-square, which must agree with the mask from F::sqrt.
    Bn bn_root(BN_mod_sqrt(nullptr, a.get(), p.get(), ctx.get()));
    EXPECT_EQ(square, bn_root != nullptr);
    // A nonzero square has two roots, r and p − r, and the two libraries may pick different ones.
    // Squaring the root back avoids depending on the choice.
    if (square) {
      EXPECT_EQ(out(F::sqr(root)), a_bytes);
    }
    for (const auto& b_bytes : values) {
      const Bn b = bn(b_bytes);
      const auto b_el = element(b_bytes);
      BN_mod_mul(r.get(), a.get(), b.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::mul(a_el, b_el)), bytes<w>(r.get()));
      BN_mod_add(r.get(), a.get(), b.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::add(a_el, b_el)), bytes<w>(r.get()));
      BN_mod_sub(r.get(), a.get(), b.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::sub(a_el, b_el)), bytes<w>(r.get()));
      // Both encodings are below p, so equal bytes mean equal field values and the arrays can
      // serve as the reference.
      EXPECT_EQ(F::equal(a_el, b_el) != 0, a_bytes == b_bytes);
    }
    // The inner loop has already compared mul(a, a) with BIGNUM, because b runs over the same
    // values; agreement here ties sqr to the same reference.
    EXPECT_EQ(out(F::sqr(a_el)), out(F::mul(a_el, a_el)));
  }
  ERR_clear_error();  // BN_mod_sqrt of a non-square leaves an error behind
}

// Long chains of sums, differences, negations and products keep the limbs unreduced and
// near their bounds; each intermediate is compared with BIGNUM, and the chain ends with
// products of values at their largest representation.
TYPED_TEST(FieldTest, UnreducedChainsAgreeWithBignum) {
  using C = TypeParam;
  using F = typename CurveParams<C>::Field;
  using Fe = typename F::Element;
  constexpr std::size_t w = C::width;
  BnCtx ctx(BN_CTX_new());
  const Bn p = bn(field_prime<C>());
  const auto values = edge_values(field_prime<C>());
  auto out = [](const Fe& e) {
    std::array<std::uint8_t, w> be{};
    F::to_be(e, be);
    return be;
  };
  Fe x, y;
  ASSERT_NE(F::from_be(values[3], x), 0u);  // p − 1
  ASSERT_NE(F::from_be(values[4], y), 0u);  // p − 2
  Bn bx(BN_dup(bn(values[3]).get())), by(BN_dup(bn(values[4]).get())), t(BN_new());
  // 80 rounds of the five operations. x and y are carried over as the operations return them,
  // since out() only reads them, so limb growth that a single operation would hide can build up
  // from step to step.
  for (int step = 0; step < 400; ++step) {
    const int op = step % 5;
    if (op == 0) {  // x = x + x + y
      x = F::add(F::add(x, x), y);
      BN_mod_add(t.get(), bx.get(), bx.get(), p.get(), ctx.get());
      BN_mod_add(bx.get(), t.get(), by.get(), p.get(), ctx.get());
    } else if (op == 1) {  // y = y − x − x
      y = F::sub(F::sub(y, x), x);
      BN_mod_sub(t.get(), by.get(), bx.get(), p.get(), ctx.get());
      BN_mod_sub(by.get(), t.get(), bx.get(), p.get(), ctx.get());
    } else if (op == 2) {  // x = −x + (−y)
      x = F::add(F::neg(x), F::neg(y));
      BN_mod_add(t.get(), bx.get(), by.get(), p.get(), ctx.get());
      // −(x + y) as p − t reduced mod p, so that t = 0 gives 0 rather than p.
      BN_mod_sub(bx.get(), p.get(), t.get(), p.get(), ctx.get());
    } else if (op == 3) {  // y = (x + x)·(y − x)
      y = F::mul(F::add(x, x), F::sub(y, x));
      BN_mod_add(t.get(), bx.get(), bx.get(), p.get(), ctx.get());
      BN_mod_sub(by.get(), by.get(), bx.get(), p.get(), ctx.get());
      BN_mod_mul(by.get(), t.get(), by.get(), p.get(), ctx.get());
    } else {  // x = (x − y)² + 1
      x = F::add(F::sqr(F::sub(x, y)), F::one());
      BN_mod_sub(t.get(), bx.get(), by.get(), p.get(), ctx.get());
      BN_mod_sqr(t.get(), t.get(), p.get(), ctx.get());
      // t can become p here when the square was p − 1, hence the BN_mod that follows.
      BN_add_word(t.get(), 1);
      BN_mod(bx.get(), t.get(), p.get(), ctx.get());
    }
    // ASSERT stops at the first wrong step; every later step builds on x and y and would fail as
    // well, hiding where the error began.
    ASSERT_EQ(out(x), bytes<w>(bx.get())) << "step " << step;
    ASSERT_EQ(out(y), bytes<w>(by.get())) << "step " << step;
    ASSERT_EQ(F::equal(x, y) != 0, BN_cmp(bx.get(), by.get()) == 0);
  }
  // Zero in unreduced forms: p − p and x − x.
  EXPECT_NE(F::is_zero(F::sub(x, x)), 0u);
  // In the secp256k1 field, neg(one) carries to the limbs of p − 1, and adding one gives exactly
  // the limbs of p. is_zero has to match that pattern as well as all-zero limbs.
  EXPECT_NE(F::is_zero(F::add(F::one(), F::neg(F::one()))), 0u);
  EXPECT_EQ(F::is_odd(F::sub(F::zero(), F::one())), 0u);  // p − 1 is even
}

// Σ l_i·2^(52i) reduced mod p: the value a secp256k1 element's limbs stand for, whatever
// their bounds.
std::array<std::uint8_t, 32> secp256k1_limbs_value(const CurveParams<Secp256k1>::Field::Element& e, const BIGNUM* p,
                                                   BN_CTX* ctx) {
  Bn v(BN_new()), limb(BN_new());
  BN_zero(v.get());
  // Horner's rule from the top limb: limbs {5, 3, 0, 0, 0} give 3·2^52 + 5. BN_add carries across,
  // so limbs above 2^52 count at full weight, and none of the field's own reduction code is
  // involved.
  for (int i = 4; i >= 0; --i) {
    BN_lshift(v.get(), v.get(), 52);
    BN_set_word(limb.get(), e.l[static_cast<std::size_t>(i)]);
    BN_add(v.get(), v.get(), limb.get());
  }
  BN_nnmod(v.get(), v.get(), p, ctx);
  return bytes<32>(v.get());
}

// Goes through the field's own canonical(), unlike secp256k1_limbs_value; comparing the two checks
// the reduction of unreduced limbs.
std::array<std::uint8_t, 32> secp256k1_bytes(const CurveParams<Secp256k1>::Field::Element& e) {
  std::array<std::uint8_t, 32> be{};
  CurveParams<Secp256k1>::Field::to_be(e, be);
  return be;
}

// The radix-2^52 field of secp256k1 at its limb bounds: every limb all ones (the largest
// representation), the largest values near multiples of p, and limbs alternately 0 and all ones.
TEST(FieldSecp256k1Test, LimbsAtTheirBoundsAgreeWithBignum) {
  using F = CurveParams<Secp256k1>::Field;
  using Fe = F::Element;
  BnCtx ctx(BN_CTX_new());
  const Bn p = bn(field_prime<Secp256k1>());
  const std::uint64_t m53 = (std::uint64_t{1} << 53) - 1, m49 = (std::uint64_t{1} << 49) - 1;
  const std::uint64_t m52 = (std::uint64_t{1} << 52) - 1, m48 = (std::uint64_t{1} << 48) - 1;
  // Traced values: {m52, m52, m52, m52, m48} is 2^256 − 1, which reduces to 0x1000003D0. The p + 1
  // case reduces to 1, the same residue as {1, 0, 0, 0, 0} in different limbs.
  const std::vector<Fe> cases = {
      {{m53, m53, m53, m53, m49}}, {{m52, m52, m52, m52, m48}}, {{0, m53, 0, m53, 0}},
      {{m53, 0, m53, 0, m49}},     {{0xFFFFEFFFFFC2F, m52, m52, m52, m48}},  // p itself
      {{0xFFFFEFFFFFC30, m52, m52, m52, m48}},                            // p + 1
      {{0, 0, 0, 0, m49}},          {{1, 0, 0, 0, 0}}};
  auto value = [&](const Fe& e) { return secp256k1_limbs_value(e, p.get(), ctx.get()); };
  auto out = [](const Fe& e) { return secp256k1_bytes(e); };
  Bn r(BN_new());
  for (const Fe& a : cases) {
    const Bn va = bn(value(a));
    EXPECT_EQ(out(a), value(a));
    EXPECT_EQ(F::is_zero(a) != 0, BN_is_zero(va.get()) == 1);
    BN_mod_sqr(r.get(), va.get(), p.get(), ctx.get());
    EXPECT_EQ(out(F::sqr(a)), bytes<32>(r.get()));
    // 21·(2^53 − 1) is below 2^58, well within the 2^63 per limb that the carry step behind
    // mul_small accepts.
    BN_set_word(r.get(), 21);
    BN_mod_mul(r.get(), r.get(), va.get(), p.get(), ctx.get());
    EXPECT_EQ(out(F::mul_small(a, 21)), bytes<32>(r.get()));
    for (const Fe& b : cases) {
      const Bn vb = bn(value(b));
      BN_mod_mul(r.get(), va.get(), vb.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::mul(a, b)), bytes<32>(r.get()));
      BN_mod_add(r.get(), va.get(), vb.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::add(a, b)), bytes<32>(r.get()));
      BN_mod_sub(r.get(), va.get(), vb.get(), p.get(), ctx.get());
      // With b at m53, a middle limb of 0 + 4p − b is 4·(2^52 − 1) − (2^53 − 1) = 2^53 − 3, so the
      // subtraction does not wrap.
      EXPECT_EQ(out(F::sub(a, b)), bytes<32>(r.get()));
      // p + 1 and 1 meet in this loop, so equal has to answer by residue and not by limbs.
      EXPECT_EQ(F::equal(a, b) != 0, BN_cmp(va.get(), vb.get()) == 0);
    }
  }
}

TYPED_TEST(FieldTest, FieldRejectsValuesFromThePrimeUp) {
  using C = TypeParam;
  using F = typename CurveParams<C>::Field;
  const Bn p = bn(field_prime<C>());
  typename F::Element e;
  for (BN_ULONG above : {0, 1, 2}) {
    Bn v(BN_dup(p.get()));
    BN_add_word(v.get(), above);
    // A sum that no longer fits the encoding width cannot be given to from_be, and bytes() would
    // fail on it.
    if (BN_num_bytes(v.get()) > static_cast<int>(C::width)) continue;
    EXPECT_EQ(F::from_be(bytes<C::width>(v.get()), e), 0u);
  }
  // The largest encoding of this width, including any bits above the length of p where the width
  // has spare ones.
  std::array<std::uint8_t, C::width> all_ones;
  all_ones.fill(0xFF);
  EXPECT_EQ(F::from_be(all_ones, e), 0u);
}

// Same scheme as the field test, with the group order n as modulus.
TYPED_TEST(FieldTest, ScalarOperationsAgreeWithBignum) {
  using C = TypeParam;
  using S = ScalarField<C>;
  constexpr std::size_t w = C::width;
  BnCtx ctx(BN_CTX_new());
  const auto& n_bytes = group_order<C>();
  const Bn n = bn(n_bytes);
  const auto values = edge_values(n_bytes);
  auto value = [](const std::array<std::uint8_t, w>& be) {
    typename S::Value v;
    EXPECT_NE(S::from_be(be, v), 0u);
    return v;
  };
  auto out = [](const typename S::Value& v) {
    std::array<std::uint8_t, w> be{};
    S::to_be(v, be);
    return be;
  };
  typename S::Value rejected;
  // n itself is the smallest value from_be must refuse.
  EXPECT_EQ(S::from_be(n_bytes, rejected), 0u);
  Bn r(BN_new());
  for (const auto& a_bytes : values) {
    const Bn a = bn(a_bytes);
    const auto a_v = value(a_bytes);
    // Zero has no inverse and BN_mod_inverse would return null, so S::inv(0) is left without an
    // expectation.
    if (!BN_is_zero(a.get())) {
      Bn inv(BN_mod_inverse(nullptr, a.get(), n.get(), ctx.get()));
      EXPECT_EQ(out(S::inv(a_v)), bytes<w>(inv.get()));
    }
    BN_mod_sub(r.get(), n.get(), a.get(), n.get(), ctx.get());
    EXPECT_EQ(out(S::neg(a_v)), bytes<w>(r.get()));
    for (const auto& b_bytes : values) {
      const Bn b = bn(b_bytes);
      const auto b_v = value(b_bytes);
      BN_mod_mul(r.get(), a.get(), b.get(), n.get(), ctx.get());
      EXPECT_EQ(out(S::mul(a_v, b_v)), bytes<w>(r.get()));
      BN_mod_add(r.get(), a.get(), b.get(), n.get(), ctx.get());
      EXPECT_EQ(out(S::add(a_v, b_v)), bytes<w>(r.get()));
      BN_mod_sub(r.get(), a.get(), b.get(), n.get(), ctx.get());
      EXPECT_EQ(out(S::sub(a_v, b_v)), bytes<w>(r.get()));
    }
  }
}

// The radix-2^58 field of secp521r1 at the bounds its lazy forms rely on: products and
// squares of limbs up to just below 15·2^58 (on the assembly and on the portable path), the
// largest subtrahend of each sub_lazy<K>, and the limbs of every result within 2^58 + 2^13.
TEST(Field521Test, LimbsAtTheirBoundsAgreeWithBignum) {
  using F = Field521;
  using Fe = F::Element;
  BnCtx ctx(BN_CTX_new());
  const Bn p = bn(field_prime<P521>());
  const std::uint64_t top = 15 * (std::uint64_t{1} << 58) - 1, m58 = (std::uint64_t{1} << 58) - 1;
  const std::uint64_t m57 = (std::uint64_t{1} << 57) - 1, unit = (std::uint64_t{1} << 58) + (std::uint64_t{1} << 13);
  auto all = [](std::uint64_t v) {
    Fe e;
    e.l.fill(v);
    return e;
  };
  // Eight limbs of 58 bits and one of 57 make 521 bits, so {m58, ..., m57} is p. The next case
  // holds p + 1 with limb 0 equal to 2^58, one past the 58-bit mask.
  const std::vector<Fe> cases = {all(top), all(m58), all(unit), {{top, 0, top, 0, top, 0, top, 0, top}},
                                 {{0, top, 0, top, 0, top, 0, top, 0}}, {{m58, m58, m58, m58, m58, m58, m58, m58, m57}},
                                 {{m58 + 1, m58, m58, m58, m58, m58, m58, m58, m57}},  // p, p + 1
                                 {{1, 0, 0, 0, 0, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0, 0, 0, top}}};
  auto value = [&](const Fe& e) {  // Σ l_i·2^(58i) reduced mod p
    Bn v(BN_new()), limb(BN_new());
    BN_zero(v.get());
    for (int i = 8; i >= 0; --i) {
      BN_lshift(v.get(), v.get(), 58);
      BN_set_word(limb.get(), e.l[static_cast<std::size_t>(i)]);
      BN_add(v.get(), v.get(), limb.get());
    }
    BN_nnmod(v.get(), v.get(), p.get(), ctx.get());
    return bytes<66>(v.get());
  };
  auto out = [](const Fe& e) {
    std::array<std::uint8_t, 66> be{};
    F::to_be(e, be);
    return be;
  };
  auto within_unit = [&](const Fe& e) {
    for (std::uint64_t l : e.l)
      if (l > unit) return false;
    return true;
  };
  Bn r(BN_new());
  // Remembers the arithmetic path in use so it can be put back after the loop. The checks inside
  // are EXPECTs, which do not return early, so the restoring call is reached even when one fails.
  const bool portable_before = !use_adx;
  for (bool portable : {false, true}) {
    force_portable_arithmetic(portable);
    for (const Fe& a : cases) {
      const Bn va = bn(value(a));
      BN_mod_sqr(r.get(), va.get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::sqr(a)), bytes<66>(r.get()));
      EXPECT_TRUE(within_unit(F::sqr(a)));
      for (const Fe& b : cases) {
        const Bn vb = bn(value(b));
        BN_mod_mul(r.get(), va.get(), vb.get(), p.get(), ctx.get());
        EXPECT_EQ(out(F::mul(a, b)), bytes<66>(r.get()));
        EXPECT_TRUE(within_unit(F::mul(a, b)));
      }
    }
  }
  force_portable_arithmetic(portable_before);
  // a − b for the largest b each K admits, and the carry of the result.
  const Fe a = all(unit);
  const Bn va = bn(value(a));
  auto check_sub = [&](const Fe& lazy, std::uint64_t b_limb) {
    const Fe b = all(b_limb);
    BN_mod_sub(r.get(), va.get(), bn(value(b)).get(), p.get(), ctx.get());
    // Takes the uncarried limbs at face value: a limb that went below zero would wrap to a huge
    // unsigned number and change the residue, so an underflow shows here before carry touches it.
    EXPECT_EQ(value(lazy), bytes<66>(r.get())) << b_limb;
    EXPECT_EQ(out(F::carry(lazy)), bytes<66>(r.get())) << b_limb;
    EXPECT_TRUE(within_unit(F::carry(lazy)));
  };
  // The limit for K is 2^(58+K) − 2^(K+1), which equals 2^(K+1) times p's top limb 2^57 − 1:
  // 4·(2^57 − 1) = 2^59 − 4 for K = 1. The limb is passed twice because check_sub rebuilds b for
  // the reference.
  check_sub(F::sub_lazy<1>(a, all((std::uint64_t{1} << 59) - 4)), (std::uint64_t{1} << 59) - 4);
  check_sub(F::sub_lazy<2>(a, all((std::uint64_t{1} << 60) - 8)), (std::uint64_t{1} << 60) - 8);
  check_sub(F::sub_lazy<3>(a, all((std::uint64_t{1} << 61) - 16)), (std::uint64_t{1} << 61) - 16);
  check_sub(F::sub_lazy<4>(a, all((std::uint64_t{1} << 62) - 32)), (std::uint64_t{1} << 62) - 32);
  BN_mod_lshift(r.get(), va.get(), 3, p.get(), ctx.get());
  EXPECT_EQ(out(F::times_pow2<3>(a)), bytes<66>(r.get()));
  // a + 8a = 9a, limb by limb 9·unit, which is below 2^62 and so fits a 64-bit limb.
  EXPECT_EQ(out(F::add_lazy(a, F::times_pow2<3>(a))), value(all(9 * unit)));
}

// The lazy sums of the radix-2^52 field: products, squares and inverses of operands at four
// times the limb bounds, negations from multiples of p, and values that are 0 mod p in other
// forms.
TEST(FieldSecp256k1Test, LazySumsAtFourTimesTheBoundsAgreeWithBignum) {
  using F = CurveParams<Secp256k1>::Field;
  using Fe = F::Element;
  BnCtx ctx(BN_CTX_new());
  const Bn p = bn(field_prime<Secp256k1>());
  const std::uint64_t m52 = (std::uint64_t{1} << 52) - 1, m48 = (std::uint64_t{1} << 48) - 1;
  const Fe top = {{2 * m52, 2 * m52, 2 * m52, 2 * m52, 2 * m48}};  // the largest of magnitude 1
  const Fe some = F::constant("79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798");
  const Fe widest = F::mul_small_lazy(top, 4);                     // magnitude 4, every limb at its end
  // Magnitudes run from 2 to 4, the most that products accept. The third and fourth cases are 4p −
  // top and 6p − top, one residue in two forms. No case is 0 mod p, so the BN_mod_inverse below
  // does not return null.
  const std::vector<Fe> cases = {widest,
                                 F::add_lazy(F::add_lazy(top, top), F::add_lazy(top, some)),
                                 F::neg_lazy<1>(top),
                                 F::add_lazy(F::neg_lazy<2>(F::add_lazy(some, top)), some),
                                 F::mul_small_lazy(some, 3),
                                 {{0, 8 * m52, 0, 8 * m52, 0}},
                                 {{8 * m52, 0, 8 * m52, 0, 8 * m48}}};
  auto value = [&](const Fe& e) { return secp256k1_limbs_value(e, p.get(), ctx.get()); };
  auto out = [](const Fe& e) { return secp256k1_bytes(e); };
  Bn r(BN_new());
  for (const Fe& a : cases) {
    const Bn va = bn(value(a));
    EXPECT_EQ(out(F::weak(a)), value(a));
    EXPECT_EQ(F::is_zero(a) != 0, BN_is_zero(va.get()) == 1);
    // neg_lazy<4>(a) is 10p − a, so the sum is exactly 10p with limbs of magnitude up to 9;
    // is_zero copes because it carries first.
    EXPECT_NE(F::is_zero(F::add_lazy(a, F::neg_lazy<4>(a))), 0u);
    Bn inv(BN_mod_inverse(nullptr, va.get(), p.get(), ctx.get()));
    EXPECT_EQ(out(F::inv(a)), bytes<32>(inv.get()));
    BN_mod_sqr(r.get(), va.get(), p.get(), ctx.get());
    EXPECT_EQ(out(F::sqr(a)), bytes<32>(r.get()));
    // At magnitude 4 each limb is below 2^55, so a column of at most five products stays below
    // 5·2^110 < 2^113 and fits in 128 bits.
    for (const Fe& b : cases) {
      BN_mod_mul(r.get(), va.get(), bn(value(b)).get(), p.get(), ctx.get());
      EXPECT_EQ(out(F::mul(a, b)), bytes<32>(r.get()));
    }
  }
  // 0 mod p as 0, 4p, 8p and a + (4p − a): is_zero sees through every form.
  for (const Fe& z : {F::zero(), F::neg_lazy<1>(F::zero()), F::neg_lazy<3>(F::zero()),
                      F::add_lazy(some, F::neg_lazy<1>(some))})
    EXPECT_NE(F::is_zero(z), 0u);
  // The counterpart to the zero forms above: 8p + 1 is as wide as they are but has residue 1, so
  // is_zero must refuse it.
  EXPECT_EQ(F::is_zero(F::add_lazy(F::one(), F::neg_lazy<3>(F::zero()))), 0u);
}

}  // namespace
}  // namespace korvel::crypto::fast
