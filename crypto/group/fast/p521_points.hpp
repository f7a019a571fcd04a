#pragma once
// Multiplication on secp521r1 in Jacobian coordinates: the constant-time k·P and the k·P from
// a table of multiples that multiplication.cpp takes for this curve.
//
// The complete projective formulas of point.hpp cost about 14 products per addition and
// their doubling 11; in Jacobian form (a = −3) a doubling is 3M + 5S, a mixed addition 7M + 4S
// and a full one 11M + 5S, and the radix-2^58 field lets the sums inside them go without
// carries. These formulas are not complete, so the ladders below keep them away from the
// cases they get wrong:
// - the identity never enters them: the accumulator is the identity exactly while every digit
//   so far was 0 (the most significant non-zero digit outweighs all below it), which is a mask
//   on the digits, and a zero digit's sum is discarded by a mask;
// - equal or opposite operands need the accumulator to be ±(its next entry). In every window
//   but the last, the two multiples of P differ as integers and their difference is below n,
//   so they are different points. The last window (the top one for the table) takes the
//   complete formula of point.hpp instead.
// Everything is constant-time in the scalar: fixed windows, full scans, masks.
#include <cstddef>
#include <cstdint>

#include "crypto/group/fast/point.hpp"

namespace korvel::crypto::fast::p521 {

using F = Field521;
using Fe = F::Element;
using Affine = Points<P521>::Affine;
using Projective = Points<P521>::Projective;

// (X, Y, Z) is (X/Z², Y/Z³). Inputs and results have limbs at most the unit 2^58 + 2^13 (see
// field_p521.hpp); the bounds noted beside the lazy steps are in that unit.
using Jacobian = Points<P521>::Jacobian;

inline void select(Jacobian& r, const Jacobian& a, std::uint64_t mask) {
  F::select(r.x, a.x, mask);
  F::select(r.y, a.y, mask);
  F::select(r.z, a.z, mask);
}

// dbl-2001-b. Z = 0 stays 0.
inline Jacobian dbl(const Jacobian& p) {
  const Fe delta = F::sqr(p.z);
  const Fe gamma = F::sqr(p.y);
  const Fe beta = F::mul(p.x, gamma);
  const Fe t = F::mul(F::sub_lazy<1>(p.x, delta), F::add_lazy(p.x, delta));  // 3 × 2
  const Fe alpha = F::add_lazy(F::add_lazy(t, t), t);                         // 3
  const Fe beta4 = F::times_pow2<2>(beta);                                    // 4
  const Fe x3 = F::carry(F::sub_lazy<4>(F::sqr(alpha), F::times_pow2<1>(beta4)));
  const Fe yz = F::add_lazy(p.y, p.z);  // 2
  const Fe z3 = F::carry(F::sub_lazy<2>(F::sqr(yz), F::add_lazy(gamma, delta)));
  const Fe y3 = F::carry(F::sub_lazy<4>(F::mul(alpha, F::sub_lazy<1>(beta4, x3)),  // 3 × 6
                                        F::times_pow2<3>(F::sqr(gamma))));
  return {x3, y3, z3};
}

// madd-2007-bl: p + (x2, y2) for p ≠ ±(x2, y2), p not the identity.
inline Jacobian add_mixed(const Jacobian& p, const Fe& x2, const Fe& y2) {
  const Fe z1z1 = F::sqr(p.z);
  const Fe u2 = F::mul(x2, z1z1);
  const Fe s2 = F::mul(y2, F::mul(p.z, z1z1));
  const Fe h = F::sub_lazy<1>(u2, p.x);  // 3
  const Fe hh = F::sqr(h);
  const Fe i = F::times_pow2<2>(hh);  // 4
  const Fe j = F::mul(h, i);
  const Fe r = F::times_pow2<1>(F::sub_lazy<1>(s2, p.y));  // 6
  const Fe v = F::mul(p.x, i);
  const Fe x3 = F::carry(F::sub_lazy<2>(F::sqr(r), F::add_lazy(j, F::add_lazy(v, v))));
  const Fe y3 = F::carry(F::sub_lazy<2>(F::mul(r, F::sub_lazy<1>(v, x3)),  // 6 × 3
                                        F::times_pow2<1>(F::mul(p.y, j))));
  const Fe z3 = F::carry(F::sub_lazy<2>(F::sqr(F::add_lazy(p.z, h)), F::add_lazy(z1z1, hh)));  // 4
  return {x3, y3, z3};
}

// add-2007-bl: p + q for p ≠ ±q, neither the identity.
inline Jacobian add(const Jacobian& p, const Jacobian& q) {
  const Fe z1z1 = F::sqr(p.z);
  const Fe z2z2 = F::sqr(q.z);
  const Fe u1 = F::mul(p.x, z2z2);
  const Fe u2 = F::mul(q.x, z1z1);
  const Fe s1 = F::mul(p.y, F::mul(q.z, z2z2));
  const Fe s2 = F::mul(q.y, F::mul(p.z, z1z1));
  const Fe h = F::sub_lazy<1>(u2, u1);  // 3
  const Fe i = F::times_pow2<2>(F::sqr(h));  // 4
  const Fe j = F::mul(h, i);
  const Fe r = F::times_pow2<1>(F::sub_lazy<1>(s2, s1));  // 6
  const Fe v = F::mul(u1, i);
  const Fe x3 = F::carry(F::sub_lazy<2>(F::sqr(r), F::add_lazy(j, F::add_lazy(v, v))));
  const Fe y3 = F::carry(F::sub_lazy<2>(F::mul(r, F::sub_lazy<1>(v, x3)),  // 6 × 3
                                        F::times_pow2<1>(F::mul(s1, j))));
  const Fe zz = F::sub_lazy<2>(F::sqr(F::add_lazy(p.z, q.z)), F::add_lazy(z1z1, z2z2));  // 5
  return {x3, y3, F::mul(zz, h)};
}

// (X, Y, Z) → (X·Z : Y : Z³), the identity (Z = 0) to (0 : 1 : 0).
inline Projective to_projective(const Jacobian& p) {
  Projective r = {F::mul(p.x, p.z), p.y, F::mul(F::sqr(p.z), p.z)};
  Points<P521>::select(r, Points<P521>::identity(), F::is_zero(p.z));
  return r;
}

}  // namespace korvel::crypto::fast::p521
