#pragma once
// Eight points at a time in the lane field: the complete mixed addition and the complete
// doubling of point.hpp (Renes, Costello and Batina, a = −3), step for step the scalar
// formulas, so that a lane gives exactly the scalar result's projective class.
//
// Coordinates carry their static bounds (lane_field.hpp): an accumulator LaneProjective has
// coordinates below 8p, a LaneAffine (a table entry, perhaps negated) below 4p.
#include "crypto/group/fast/lanes/lane_field.hpp"

namespace korvel::crypto::fast::lanes {

template <class C>
struct LanePoints {
  static_assert(CurveParams<C>::a_is_minus_3);
  using LF = LaneField<C>;
  static constexpr std::uint64_t kAcc = 8;
  struct Projective {
    LaneFe<C, kAcc> x, y, z;
  };
  struct Affine {
    LaneFe<C, 4> x, y;
  };

  KORVEL_LANES static Projective identity() {
    Projective r;
    r.x = LF::template widen<kAcc>(LF::zero());
    r.y = LF::template widen<kAcc>(LF::template constant<2>(one_limbs()));
    r.z = r.x;
    return r;
  }

  KORVEL_LANES static Projective blend(__mmask8 mask, const Projective& b, const Projective& a) {
    return {LF::blend(mask, b.x, a.x), LF::blend(mask, b.y, a.y), LF::blend(mask, b.z, a.z)};
  }

  // p + q, q affine (never the identity); b is the curve's b in lane form.
  KORVEL_LANES static Projective add_mixed(const Projective& p, const Affine& q, const LaneFe<C, 2>& b) {
    const auto t0 = LF::mul(p.x, q.x);
    const auto t1 = LF::mul(p.y, q.y);
    const auto& t2 = p.z;
    const auto t3 = LF::sub(LF::mul(LF::add(p.x, p.y), LF::add(q.x, q.y)), LF::add_lazy(t0, t1));
    const auto t4 = LF::add(LF::mul(q.y, p.z), p.y);
    const auto xz = LF::add(LF::mul(q.x, p.z), p.x);
    // The a = −3 tail; sums that only feed other sums stay uncarried.
    const auto z3a = LF::mul(b, t2);
    const auto x3a = LF::sub_lazy(xz, z3a);
    const auto x3b = LF::add_lazy(x3a, LF::add_lazy(x3a, x3a));
    const auto z3b = LF::sub(t1, x3b);
    const auto x3c = LF::add(t1, x3b);
    const auto y3a = LF::mul(b, xz);
    const auto t2b = LF::add_lazy(LF::add_lazy(t2, t2), t2);
    const auto y3b = LF::sub_lazy(LF::sub_lazy(y3a, t2b), t0);
    const auto y3c = LF::add(LF::add_lazy(y3b, y3b), y3b);
    const auto t0b = LF::sub(LF::add_lazy(LF::add_lazy(t0, t0), t0), t2b);
    const auto t1b = LF::mul(t4, y3c);
    const auto t2c = LF::mul(t0b, y3c);
    const auto y3d = LF::add(LF::mul(x3c, z3b), t2c);
    const auto x3d = LF::sub(LF::mul(t3, x3c), t1b);
    const auto z3c = LF::add(LF::mul(t4, z3b), LF::mul(t3, t0b));
    return {LF::template widen<kAcc>(x3d), LF::template widen<kAcc>(y3d), LF::template widen<kAcc>(z3c)};
  }

  KORVEL_LANES static Projective dbl(const Projective& p, const LaneFe<C, 2>& b) {
    const auto t0 = LF::sqr(p.x);
    const auto t1 = LF::sqr(p.y);
    const auto t2 = LF::sqr(p.z);
    const auto xy = LF::mul(p.x, p.y);
    const auto t3 = LF::add(xy, xy);
    const auto xz = LF::mul(p.x, p.z);
    const auto z3a = LF::add(xz, xz);
    const auto y3a = LF::sub_lazy(LF::mul(b, t2), z3a);
    const auto y3b = LF::add_lazy(LF::add_lazy(y3a, y3a), y3a);
    const auto x3a = LF::sub(t1, y3b);
    const auto y3c = LF::add(t1, y3b);
    const auto y3d = LF::mul(x3a, y3c);
    const auto x3b = LF::mul(x3a, t3);
    const auto t2b = LF::add_lazy(LF::add_lazy(t2, t2), t2);
    const auto z3b = LF::sub_lazy(LF::sub_lazy(LF::mul(b, z3a), t2b), t0);
    const auto z3c = LF::add(LF::add_lazy(z3b, z3b), z3b);
    const auto t0b = LF::sub(LF::add_lazy(LF::add_lazy(t0, t0), t0), t2b);
    const auto y3e = LF::add(y3d, LF::mul(t0b, z3c));
    const auto yz = LF::mul(p.y, p.z);
    const auto t0c = LF::add(yz, yz);
    const auto x3c = LF::sub(x3b, LF::mul(t0c, z3c));
    const auto z3d = LF::mul(t0c, t1);
    const auto z3f = LF::add(LF::add_lazy(z3d, z3d), LF::add_lazy(z3d, z3d));
    return {LF::template widen<kAcc>(x3c), LF::template widen<kAcc>(y3e), LF::template widen<kAcc>(z3f)};
  }

 private:
  // 1 in lane form: R mod p.
  static constexpr std::array<std::uint64_t, LF::L> one_limbs() {
    using P = LaneParams<C>;
    return to_radix52<P::N, P::L>(power_of_two_mod(52 * P::L, P::prime));
  }
};

}  // namespace korvel::crypto::fast::lanes
