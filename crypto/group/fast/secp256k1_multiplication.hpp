#pragma once
// k·P on secp256k1, constant-time in k, by the curve's endomorphism: λ·(x, y) = (β·x, y) for
// the cube roots of unity λ mod n and β mod p, so k·P = k1·P + k2·(λP) with k1 and k2 of about
// 128 bits, and one chain of 130 doublings serves both halves.
//
// - Digits: a number v of 130 bits stands for Σ (2·v_i − 1)·2^i (every bit is ±1), so each
//   group of five bits is an odd digit in [−31, 31]. There is no zero digit: the accumulator
//   never meets the identity by construction, and a lookup is 16 odd multiples and a sign.
// - Tables: P, 3P, ..., 31P in Jacobian form, brought to one shared Z. The points are then
//   affine on the isomorphic curve y² = x³ + 7·Z⁶ (the formulas below do not involve b), so the
//   loop adds them with the mixed formula, and the result's Z is multiplied by Z at the end.
//   The multiples of λP are the same with x times β.
// - Additions: a unified mixed formula, correct for doubling and for opposite points as well,
//   with the two cases where it degenerates taken by masked selects; the identity accumulator
//   is handled by a select too. Every lookup reads all 16 entries.
#include <cstddef>
#include <cstdint>

#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast::secp256k1 {

using Curve = Secp256k1;
using F = Points<Curve>::F;
using Fe = F::Element;
using Scalars = ScalarField<Curve>;
using Scalar = Scalars::Value;

inline constexpr Scalar kLambda = from_hex<4>("5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd72");
inline constexpr Fe kBeta = F::constant("7ae96a2b657c07106e64479eac3434e99cf0497512f58995c1396c28719501ee");
inline constexpr Scalar kOnePlusLambda =
    from_hex<4>("5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd73");
// The short basis of {(a, b) : a + b·λ = 0 mod n}: (a1, b1), (a2, b2) with b2 = a1.
// g1 = round(2^384·b2/n), g2 = round(2^384·(−b1)/n); −b1 and −b2 mod n for k2.
inline constexpr Scalar kG1 = from_hex<4>("3086d221a7d46bcde86c90e49284eb153daa8a1471e8ca7fe893209a45dbb031");
inline constexpr Scalar kG2 = from_hex<4>("e4437ed6010e88286f547fa90abfe4c4221208ac9df506c61571b4ae8ac47f71");
inline constexpr Scalar kMinusB1 = from_hex<4>("e4437ed6010e88286f547fa90abfe4c3");
inline constexpr Scalar kMinusB2 = from_hex<4>("fffffffffffffffffffffffffffffffe8a280ac50774346dd765cda83db1562c");
// Both halves are below 2^128 in absolute value; adding 2^129 makes them 130-bit numbers.
inline constexpr Scalar kHalfOffset = {0, 0, 2, 0};
inline constexpr std::size_t kBits = 130;
inline constexpr std::size_t kGroupBits = 5;
inline constexpr std::size_t kGroups = kBits / kGroupBits;  // 26
inline constexpr std::size_t kEntries = 16;

struct Jacobian {
  Fe x, y, z;
};
struct Affine {
  Fe x, y;
};

template <class T>
inline void wipe(T& v) {
  secure_wipe(&v, sizeof v);
}

// round(a·g / 2^384) for a, g below 2^256.
inline Scalar mul_shift_384(const Scalar& a, const Scalar& g) {
  std::uint64_t product[8] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const u128 t = static_cast<u128>(a[i]) * g[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    product[i + 4] = carry;
  }
  const u128 low = static_cast<u128>(product[6]) + (product[5] >> 63);
  Scalar r = {static_cast<std::uint64_t>(low), product[7] + static_cast<std::uint64_t>(low >> 64), 0, 0};
  secure_wipe(product, sizeof product);
  return r;
}

// a/2 mod n.
inline Scalar halve(const Scalar& a) {
  Scalar odd_part{}, t{};
  const std::uint64_t odd = mask_of_bit(a[0] & 1);
  for (std::size_t i = 0; i < 4; ++i) odd_part[i] = Scalars::order[i] & odd;
  const std::uint64_t carry = add_carry(t, a, odd_part);
  Scalar r;
  for (std::size_t i = 0; i < 3; ++i) r[i] = (t[i] >> 1) | (t[i + 1] << 63);
  r[3] = (t[3] >> 1) | (carry << 63);
  wipe(t);
  return r;
}

// The two 130-bit numbers v1, v2 with S(v1) + λ·S(v2) = k mod n, where S(v) = 2v − (2^130 − 1)
// is the value of v's bits read as ±1. That is v_i = s_i + 2^129 for the split s1 + λ·s2 of
// s = (k − 1 − λ)/2.
inline void split(const Scalar& k, Scalar& v1, Scalar& v2) {
  Scalar s = halve(Scalars::sub(k, kOnePlusLambda));
  Scalar c1 = mul_shift_384(s, kG1), c2 = mul_shift_384(s, kG2);
  Scalar s2 = Scalars::add(Scalars::mul(c1, kMinusB1), Scalars::mul(c2, kMinusB2));
  Scalar s1 = Scalars::sub(s, Scalars::mul(s2, kLambda));
  v1 = Scalars::add(s1, kHalfOffset);
  v2 = Scalars::add(s2, kHalfOffset);
  wipe(s);
  wipe(c1);
  wipe(c2);
  wipe(s1);
  wipe(s2);
}

// The formulas below sum lazily (field_secp256k1.hpp) and note each value's magnitude as
// [m]. Their points keep x and y at [2] at most and z at [2].

// 2·P, 3M + 4S, for x, y, z up to [4]; the identity (Z = 0) stays Z = 0.
inline Jacobian dbl(const Jacobian& p) {
  const Fe a = F::sqr(p.x);
  const Fe b = F::sqr(p.y);
  const Fe c = F::sqr(b);
  const Fe d = F::mul_small_lazy(F::mul(p.x, b), 4);                                // [4]
  const Fe e = F::mul_small_lazy(a, 3);                                             // [3]
  const Fe x3 = F::weak(F::add_lazy(F::sqr(e), F::neg_lazy<8>(F::add_lazy(d, d))));  // [1]
  const Fe t = F::weak(F::add_lazy(d, F::neg_lazy<1>(x3)));                         // [1]
  const Fe y3 = F::weak(F::add_lazy(F::mul(e, t), F::neg_lazy<8>(F::mul_small_lazy(c, 8))));
  const Fe z3 = F::mul_small_lazy(F::mul(p.y, p.z), 2);  // [2]
  return {x3, y3, z3};
}

// P + Q for Q affine on a curve with a = 0, 7M + 5S. With U1 = X1, U2 = x2·Z1², S1 = Y1,
// S2 = y2·Z1³, the slope is R/(M·Z1) for R = U1² + U1·U2 + U2², M = S1 + S2, which also holds
// when P = Q. Where M = 0 (y1 = −y2) it takes R = S1 − S2, M = U1 − U2 instead, which is the
// chord's slope when x1 ≠ x2 and gives Z3 = 0, the identity, when P = −Q. The result is
// scaled by 2 to avoid a halving: (4X3, 8Y3, 2Z3). `ratio` receives Z3/Z1.
// P's x and y up to [2], z up to [4]; Q's x at [1], y up to [2].
inline Jacobian add_mixed(const Jacobian& p, const Affine& q, Fe* ratio = nullptr) {
  const Fe zz = F::sqr(p.z);
  const Fe u1 = p.x, s1 = p.y;
  const Fe u2 = F::mul(q.x, zz);
  const Fe s2 = F::mul(q.y, F::mul(zz, p.z));
  const Fe t = F::add_lazy(u1, u2);                                     // [3]
  const Fe m = F::add_lazy(s1, s2);                                     // [3]
  Fe rr = F::add_lazy(F::sqr(t), F::neg_lazy<1>(F::mul(u1, u2)));       // [3]
  const std::uint64_t degenerate = F::is_zero(m);
  Fe m_alt = m;
  F::select(rr, F::add_lazy(s1, s1), degenerate);                      // [4]
  F::select(m_alt, F::add_lazy(u1, F::neg_lazy<1>(u2)), degenerate);  // [4]
  const Fe n = F::sqr(m_alt);
  const Fe qq = F::mul(t, n);
  // M·M_alt³: M_alt⁴ in the ordinary case, 0 where M = 0.
  Fe m4 = F::sqr(n);
  F::select(m4, F::zero(), degenerate);
  const Fe x3 = F::weak(F::add_lazy(F::sqr(rr), F::neg_lazy<1>(qq)));                // [1]
  const Fe z3 = F::mul(m_alt, p.z);
  const Fe h = F::add_lazy(qq, F::neg_lazy<2>(F::add_lazy(x3, x3)));                  // [4]
  const Fe y3x2 = F::add_lazy(F::mul(rr, h), F::neg_lazy<1>(m4));                     // [3]
  Jacobian r = {F::weak(F::mul_small_lazy(x3, 4)), F::weak(F::mul_small_lazy(y3x2, 4)), F::add_lazy(z3, z3)};
  if (ratio != nullptr) *ratio = F::add(m_alt, m_alt);
  // P the identity: the sum is Q.
  const std::uint64_t p_identity = F::is_zero(p.z);
  F::select(r.x, q.x, p_identity);
  F::select(r.y, q.y, p_identity);
  F::select(r.z, F::one(), p_identity);
  return r;
}

// P, 3P, ..., 31P as affine points of the curve isomorphic by the returned Z, and the same for
// λP. P is a point of the curve other than the identity.
inline Fe build_tables(const Points<Curve>::Affine& p, Affine (&t1)[kEntries], Affine (&t2)[kEntries]) {
  const Jacobian d = dbl({p.x, p.y, F::one()});
  // On the curve isomorphic by d.z, 2P is affine and P is (x·Z², y·Z³).
  const Fe zz = F::sqr(d.z);
  const Affine d_affine = {d.x, d.y};
  Jacobian multiples[kEntries];
  Fe ratios[kEntries];
  multiples[0] = {F::mul(p.x, zz), F::mul(p.y, F::mul(zz, d.z)), F::one()};
  for (std::size_t i = 1; i < kEntries; ++i) multiples[i] = add_mixed(multiples[i - 1], d_affine, &ratios[i]);
  // Entry i times (Z_last/Z_i)², ³, the ratio built from the top down.
  Fe factor = F::one();
  t1[kEntries - 1] = {multiples[kEntries - 1].x, multiples[kEntries - 1].y};
  for (std::size_t i = kEntries - 1; i-- > 0;) {
    factor = F::mul(factor, ratios[i + 1]);
    const Fe ff = F::sqr(factor);
    t1[i] = {F::mul(multiples[i].x, ff), F::mul(multiples[i].y, F::mul(ff, factor))};
  }
  for (std::size_t i = 0; i < kEntries; ++i) t2[i] = {F::mul(t1[i].x, kBeta), t1[i].y};
  return F::mul(d.z, multiples[kEntries - 1].z);
}

// The entry for a group g of five ±1 bits, that is the digit 2g − 31: |digit| = 2·index + 1,
// negative when g's top bit is clear. Reads every entry.
inline Affine lookup(const Affine (&table)[kEntries], std::uint32_t g) {
  const std::uint32_t negative = ((g >> 4) & 1) ^ 1;
  const std::uint32_t index = (g & 15) ^ (15 * negative);
  Affine r = table[0];
  for (std::uint32_t j = 1; j < kEntries; ++j) {
    const std::uint64_t hit = equal_mask(index, j);
    F::select(r.x, table[j].x, hit);
    F::select(r.y, table[j].y, hit);
  }
  F::select(r.y, F::neg_lazy<1>(r.y), mask_of_bit(negative));  // [2]
  return r;
}

// k·P in homogeneous projective coordinates; k below n, P not the identity.
inline Points<Curve>::Projective point_mul(const Points<Curve>::Affine& p, const Scalar& k) {
  Affine t1[kEntries], t2[kEntries];
  const Fe z_iso = build_tables(p, t1, t2);
  Scalar v1, v2;
  split(k, v1, v2);
  constexpr std::size_t top = kGroups - 1;
  Affine e = lookup(t1, bits_at(v1, kGroupBits * top, kGroupBits));
  Jacobian acc = {e.x, e.y, F::one()};
  e = lookup(t2, bits_at(v2, kGroupBits * top, kGroupBits));
  acc = add_mixed(acc, e);
  for (std::size_t i = top; i-- > 0;) {
    for (std::size_t s = 0; s < kGroupBits; ++s) acc = dbl(acc);
    e = lookup(t1, bits_at(v1, kGroupBits * i, kGroupBits));
    acc = add_mixed(acc, e);
    e = lookup(t2, bits_at(v2, kGroupBits * i, kGroupBits));
    acc = add_mixed(acc, e);
  }
  // Back to the curve itself, then Jacobian (X, Y, Z) to homogeneous (X·Z : Y : Z³).
  const Fe z = F::mul(acc.z, z_iso);
  Points<Curve>::Projective r = {F::mul(acc.x, z), F::weak(acc.y), F::mul(F::sqr(z), z)};
  Points<Curve>::select(r, Points<Curve>::identity(), F::is_zero(z));
  wipe(v1);
  wipe(v2);
  wipe(e);
  wipe(acc);
  return r;
}

}  // namespace korvel::crypto::fast::secp256k1
