#pragma once
// Points of a curve in the fast backend: homogeneous projective coordinates with the complete
// addition formulas of Renes, Costello and Batina ("Complete addition formulas for prime
// order elliptic curves", 2016), for a = −3 and for a = 0.
//
// Contract:
// - Projective (X:Y:Z) is the affine point (X/Z, Y/Z); the identity is (0:Y:0) with Y != 0;
// - add and dbl are complete: correct for every pair of points on the curve, the identity and
//   equal and opposite points included, without a branch; add_mixed is the same for a
//   Projective and an Affine point, and an Affine point is never the identity;
// - everything here is constant-time in the coordinates;
// - to_affine and batch_to_affine give the identity mask beside the coordinates (which are
//   zero for the identity); the batch form inverts once for all points (Montgomery's trick);
// - Jacobian (X, Y, Z) is the affine point (X/Z², Y/Z³), for chains of doublings on the a = −3
//   curves, where its doubling costs 3M + 5S against 8M + 3S + 2 products by b: to_jacobian,
//   dbl_jacobian and from_jacobian keep the identity (as Z = 0) without a branch.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/group/fast/curve_params.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast {

template <class C>
class Points {
 public:
  using F = typename CurveParams<C>::Field;
  using Fe = typename F::Element;
  struct Projective {
    Fe x, y, z;
  };
  struct Affine {
    Fe x, y;
  };
  struct Jacobian {
    Fe x, y, z;
  };

  static constexpr Fe b = F::constant(CurveParams<C>::b);
  static constexpr Affine generator = {F::constant(CurveParams<C>::gx), F::constant(CurveParams<C>::gy)};

  static Projective identity() { return {F::zero(), F::one(), F::zero()}; }
  static Projective from_affine(const Affine& a) { return {a.x, a.y, F::one()}; }
  static std::uint64_t is_identity(const Projective& p) { return F::is_zero(p.z); }

  static Projective add(const Projective& p, const Projective& q) { return sum<false>(p, q.x, q.y, q.z); }
  static Projective add_mixed(const Projective& p, const Affine& q) { return sum<true>(p, q.x, q.y, F::one()); }

  static Projective dbl(const Projective& p) {
    if constexpr (CurveParams<C>::a_is_minus_3) {
      return dbl_a_minus_3(p);
    } else {
      return dbl_a_zero(p);
    }
  }

  // (X : Y : Z) → (X·Z, Y·Z², Z); the identity becomes (0, 0, 0), which doubles to itself.
  static Jacobian to_jacobian(const Projective& p) {
    const Fe zz = F::sqr(p.z);
    return {F::mul(p.x, p.z), F::mul(p.y, zz), p.z};
  }
  // (X, Y, Z) → (X·Z : Y : Z³), and (0 : 1 : 0) where Z = 0.
  static Projective from_jacobian(const Jacobian& p) {
    Projective r = {F::mul(p.x, p.z), p.y, F::mul(F::sqr(p.z), p.z)};
    select(r, identity(), F::is_zero(p.z));
    return r;
  }
  // dbl-2001-b (a = −3); Z3 = 2·Y·Z, so the identity stays Z = 0 and no other point reaches it.
  static Jacobian dbl_jacobian(const Jacobian& p) {
    static_assert(CurveParams<C>::a_is_minus_3);
    const Fe delta = F::sqr(p.z);
    const Fe gamma = F::sqr(p.y);
    const Fe beta = F::mul(p.x, gamma);
    const Fe t = F::mul(F::sub(p.x, delta), F::add(p.x, delta));
    const Fe alpha = F::add(F::add(t, t), t);
    const Fe beta4 = F::add(F::add(beta, beta), F::add(beta, beta));
    const Fe x3 = F::sub(F::sqr(alpha), F::add(beta4, beta4));
    const Fe z3 = F::sub(F::sub(F::sqr(F::add(p.y, p.z)), gamma), delta);
    const Fe gamma2 = F::sqr(gamma);
    const Fe gamma4 = F::add(F::add(gamma2, gamma2), F::add(gamma2, gamma2));
    const Fe y3 = F::sub(F::mul(alpha, F::sub(beta4, x3)), F::add(gamma4, gamma4));
    return {x3, y3, z3};
  }

  static Projective negate(const Projective& p) { return {p.x, F::neg(p.y), p.z}; }
  static Affine negate(const Affine& p) { return {p.x, F::neg(p.y)}; }

  static void select(Projective& r, const Projective& a, std::uint64_t mask) {
    F::select(r.x, a.x, mask);
    F::select(r.y, a.y, mask);
    F::select(r.z, a.z, mask);
  }
  static void select(Affine& r, const Affine& a, std::uint64_t mask) {
    F::select(r.x, a.x, mask);
    F::select(r.y, a.y, mask);
  }
  // r = −r where the mask is set.
  static void negate_if(Projective& r, std::uint64_t mask) { F::select(r.y, F::neg(r.y), mask); }
  static void negate_if(Affine& r, std::uint64_t mask) { F::select(r.y, F::neg(r.y), mask); }

  // x³ + a·x + b.
  static Fe curve_rhs(const Fe& x) {
    Fe rhs = F::mul(F::sqr(x), x);
    if constexpr (CurveParams<C>::a_is_minus_3) rhs = F::sub(rhs, F::add(F::add(x, x), x));
    return F::add(rhs, b);
  }
  static std::uint64_t on_curve(const Affine& p) { return F::equal(F::sqr(p.y), curve_rhs(p.x)); }

  // The identity mask; out is (0, 0) for the identity.
  static std::uint64_t to_affine(const Projective& p, Affine& out) {
    const Fe z_inv = F::inv(p.z);
    out = {F::mul(p.x, z_inv), F::mul(p.y, z_inv)};
    return F::is_zero(p.z);
  }

  // out[i] = in[i] in affine form, identity[i] = 1 where in[i] is the identity.
  static void batch_to_affine(std::span<const Projective> in, std::span<Affine> out, std::span<std::uint8_t> identity) {
    const std::size_t n = in.size();
    if (n == 0) return;
    // prefix[i] = z_0 ··· z_i, with the identity's z = 0 counted as 1. The z's of a sum tell
    // which operands met (a mix's re-encryption pairs an input row with its randomness).
    SecretVector<Fe> prefix(n);
    Fe acc = F::one();
    for (std::size_t i = 0; i < n; ++i) {
      Fe z = in[i].z;
      F::select(z, F::one(), F::is_zero(z));
      acc = F::mul(acc, z);
      prefix[i] = acc;
    }
    Fe inv = F::inv(acc);
    for (std::size_t i = n; i-- > 0;) {
      const std::uint64_t is_id = F::is_zero(in[i].z);
      Fe z_inv = i > 0 ? F::mul(inv, prefix[i - 1]) : inv;
      Fe z = in[i].z;
      F::select(z, F::one(), is_id);
      inv = F::mul(inv, z);
      F::select(z_inv, F::zero(), is_id);
      out[i] = {F::mul(in[i].x, z_inv), F::mul(in[i].y, z_inv)};
      identity[i] = static_cast<std::uint8_t>(is_id & 1);
    }
  }

 private:
  // The complete sum (Algorithms 4 and 7); Affine = true when q's Z is 1, which saves three
  // products.
  template <bool Affine>
  static Projective sum(const Projective& p, const Fe& x2, const Fe& y2, const Fe& z2) {
    const Fe t0 = F::mul(p.x, x2);
    const Fe t1 = F::mul(p.y, y2);
    const Fe t2 = Affine ? p.z : F::mul(p.z, z2);
    const Fe t3 = F::sub(F::mul(F::add(p.x, p.y), F::add(x2, y2)), F::add(t0, t1));
    // t4 = Y1·Z2 + Y2·Z1, xz = X1·Z2 + X2·Z1.
    Fe t4, xz;
    if constexpr (Affine) {
      t4 = F::add(F::mul(y2, p.z), p.y);
      xz = F::add(F::mul(x2, p.z), p.x);
    } else {
      t4 = F::sub(F::mul(F::add(p.y, p.z), F::add(y2, z2)), F::add(t1, t2));
      xz = F::sub(F::mul(F::add(p.x, p.z), F::add(x2, z2)), F::add(t0, t2));
    }
    if constexpr (CurveParams<C>::a_is_minus_3) {
      return sum_tail_a_minus_3(t0, t1, t2, t3, t4, xz);
    } else {
      return sum_tail_a_zero(t0, t1, t2, t3, t4, xz);
    }
  }

  static Projective sum_tail_a_minus_3(Fe t0, Fe t1, Fe t2, const Fe& t3, const Fe& t4, const Fe& xz) {
    Fe z3 = F::mul(b, t2);
    Fe x3 = F::sub(xz, z3);
    z3 = F::add(x3, x3);
    x3 = F::add(x3, z3);
    z3 = F::sub(t1, x3);
    x3 = F::add(t1, x3);
    Fe y3 = F::mul(b, xz);
    t1 = F::add(t2, t2);
    t2 = F::add(t1, t2);
    y3 = F::sub(y3, t2);
    y3 = F::sub(y3, t0);
    t1 = F::add(y3, y3);
    y3 = F::add(t1, y3);
    t1 = F::add(t0, t0);
    t0 = F::add(t1, t0);
    t0 = F::sub(t0, t2);
    t1 = F::mul(t4, y3);
    t2 = F::mul(t0, y3);
    y3 = F::mul(x3, z3);
    y3 = F::add(y3, t2);
    x3 = F::mul(t3, x3);
    x3 = F::sub(x3, t1);
    z3 = F::mul(t4, z3);
    t1 = F::mul(t3, t0);
    z3 = F::add(z3, t1);
    return {x3, y3, z3};
  }

  // 3·b = 21 on secp256k1: a small-integer product where the field has one.
  static Fe times_b3(const Fe& a) {
    if constexpr (requires { F::mul_small(a, 21); }) {
      return F::mul_small(a, 21);
    } else {
      static constexpr Fe b3 = F::constant("15");
      return F::mul(b3, a);
    }
  }

  static Projective sum_tail_a_zero(Fe t0, Fe t1, Fe t2, const Fe& t3, const Fe& t4, const Fe& xz) {
    Fe x3 = F::add(t0, t0);
    t0 = F::add(x3, t0);
    t2 = times_b3(t2);
    Fe z3 = F::add(t1, t2);
    t1 = F::sub(t1, t2);
    Fe y3 = times_b3(xz);
    x3 = F::mul(t4, y3);
    t2 = F::mul(t3, t1);
    x3 = F::sub(t2, x3);
    y3 = F::mul(y3, t0);
    t1 = F::mul(t1, z3);
    y3 = F::add(t1, y3);
    t0 = F::mul(t0, t3);
    z3 = F::mul(z3, t4);
    z3 = F::add(z3, t0);
    return {x3, y3, z3};
  }

  // Algorithm 6.
  static Projective dbl_a_minus_3(const Projective& p) {
    Fe t0 = F::sqr(p.x);
    const Fe t1 = F::sqr(p.y);
    Fe t2 = F::sqr(p.z);
    Fe t3 = F::mul(p.x, p.y);
    t3 = F::add(t3, t3);
    Fe z3 = F::mul(p.x, p.z);
    z3 = F::add(z3, z3);
    Fe y3 = F::mul(b, t2);
    y3 = F::sub(y3, z3);
    Fe x3 = F::add(y3, y3);
    y3 = F::add(x3, y3);
    x3 = F::sub(t1, y3);
    y3 = F::add(t1, y3);
    y3 = F::mul(x3, y3);
    x3 = F::mul(x3, t3);
    t3 = F::add(t2, t2);
    t2 = F::add(t2, t3);
    z3 = F::mul(b, z3);
    z3 = F::sub(z3, t2);
    z3 = F::sub(z3, t0);
    t3 = F::add(z3, z3);
    z3 = F::add(z3, t3);
    t3 = F::add(t0, t0);
    t0 = F::add(t3, t0);
    t0 = F::sub(t0, t2);
    t0 = F::mul(t0, z3);
    y3 = F::add(y3, t0);
    t0 = F::mul(p.y, p.z);
    t0 = F::add(t0, t0);
    z3 = F::mul(t0, z3);
    x3 = F::sub(x3, z3);
    z3 = F::mul(t0, t1);
    z3 = F::add(z3, z3);
    z3 = F::add(z3, z3);
    return {x3, y3, z3};
  }

  // Algorithm 9.
  static Projective dbl_a_zero(const Projective& p) {
    Fe t0 = F::sqr(p.y);
    Fe z3 = F::add(t0, t0);
    z3 = F::add(z3, z3);
    z3 = F::add(z3, z3);
    Fe t1 = F::mul(p.y, p.z);
    Fe t2 = F::sqr(p.z);
    t2 = times_b3(t2);
    Fe x3 = F::mul(t2, z3);
    Fe y3 = F::add(t0, t2);
    z3 = F::mul(t1, z3);
    t1 = F::add(t2, t2);
    t2 = F::add(t1, t2);
    t0 = F::sub(t0, t2);
    y3 = F::mul(t0, y3);
    y3 = F::add(x3, y3);
    t1 = F::mul(p.x, p.y);
    x3 = F::mul(t0, t1);
    x3 = F::add(x3, x3);
    return {x3, y3, z3};
  }
};

// The two point forms by curve, as the multiplication layers name them.
template <class C>
using Projective = typename Points<C>::Projective;
template <class C>
using Affine = typename Points<C>::Affine;

}  // namespace korvel::crypto::fast
