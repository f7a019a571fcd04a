#pragma once
// The base field of secp256k1, p = 2^256 − 0x1000003D1, with the operations of field.hpp.
//
// Representation: five limbs of radix 2^52 (bits 0..255; the top limb holds 48 bits when
// carried). As 2^256 = 0x1000003D1 mod p, the upper columns of a product fold down by a small
// constant, and with 12 spare bits per limb a column of five products sums in 128 bits with
// no carry handling inside the column.
//
// Limb bounds, kept by every operation but the lazy ones: limbs 0..3 below 2^53, limb 4 below
// 2^49. Sums and differences take one carry step per limb, all from the input limbs (no
// ripple), instead of a full-width carry chain and a conditional subtraction. The lazy sums
// skip even that step where a formula tracks how far its values have grown; products accept
// four times the bounds (limbs 0..3 below 2^55, limb 4 below 2^51). Values are not canonical
// (they may exceed p); canonical() gives the reduced value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "crypto/group/fast/field.hpp"
#include "crypto/group/fast/limbs.hpp"
#include "crypto/group/fast/secp256k1_inverse.hpp"

namespace korvel::crypto::fast {

// Prime carries the addition chain of the square root (curve_params.hpp).
template <class Prime>
class FieldSecp256k1 {
 public:
  static constexpr std::size_t width = 32;
  static constexpr Limbs<4> prime = Prime::value;
  struct Element {
    std::array<std::uint64_t, 5> l;
  };

  static constexpr Element zero() { return {}; }
  static constexpr Element one() { return {{1}}; }
  static consteval Element constant(std::string_view hex) { return from_saturated(from_hex<4>(hex)); }

  static std::uint64_t from_be(std::span<const std::uint8_t, width> bytes, Element& out) {
    const Limbs<4> value = fast::from_be<4>(bytes);
    out = from_saturated(value);
    return less_mask(value, prime);
  }
  static void to_be(const Element& a, std::span<std::uint8_t, width> out) { fast::to_be(canonical(a), out); }

  static constexpr Element add(const Element& a, const Element& b) {
    Element r;
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) r.l[i] = a.l[i] + b.l[i];
    return carried(r);
  }
  // a + 4p − b keeps every limb positive (4p's limbs exceed the bounds of b's).
  static constexpr Element sub(const Element& a, const Element& b) {
    Element r;
    r.l[0] = a.l[0] + 4 * kP0 - b.l[0];
#pragma GCC unroll 3
    for (std::size_t i = 1; i < 4; ++i) r.l[i] = a.l[i] + 4 * kMask52 - b.l[i];
    r.l[4] = a.l[4] + 4 * kMask48 - b.l[4];
    return carried(r);
  }
  static constexpr Element neg(const Element& a) { return sub(zero(), a); }
  // a·k for a small public k (k < 2^9), such as 3·b = 21 in the addition formulas.
  static constexpr Element mul_small(const Element& a, std::uint64_t k) {
    Element r;
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) r.l[i] = a.l[i] * k;
    return carried(r);
  }

  static constexpr Element mul(const Element& a, const Element& b) {
    const std::uint64_t *x = a.l.data(), *y = b.l.data();
    u128 c[9];
    c[0] = m(x[0], y[0]);
    c[1] = m(x[0], y[1]) + m(x[1], y[0]);
    c[2] = m(x[0], y[2]) + m(x[1], y[1]) + m(x[2], y[0]);
    c[3] = m(x[0], y[3]) + m(x[1], y[2]) + m(x[2], y[1]) + m(x[3], y[0]);
    c[4] = m(x[0], y[4]) + m(x[1], y[3]) + m(x[2], y[2]) + m(x[3], y[1]) + m(x[4], y[0]);
    c[5] = m(x[1], y[4]) + m(x[2], y[3]) + m(x[3], y[2]) + m(x[4], y[1]);
    c[6] = m(x[2], y[4]) + m(x[3], y[3]) + m(x[4], y[2]);
    c[7] = m(x[3], y[4]) + m(x[4], y[3]);
    c[8] = m(x[4], y[4]);
    return reduced_columns(c);
  }

  static constexpr Element sqr(const Element& a) {
    const std::uint64_t* x = a.l.data();
    const std::uint64_t d0 = x[0] * 2, d1 = x[1] * 2, d2 = x[2] * 2, d3 = x[3] * 2;
    u128 c[9];
    c[0] = m(x[0], x[0]);
    c[1] = m(d0, x[1]);
    c[2] = m(d0, x[2]) + m(x[1], x[1]);
    c[3] = m(d0, x[3]) + m(d1, x[2]);
    c[4] = m(d0, x[4]) + m(d1, x[3]) + m(x[2], x[2]);
    c[5] = m(d1, x[4]) + m(d2, x[3]);
    c[6] = m(d2, x[4]) + m(x[3], x[3]);
    c[7] = m(d3, x[4]);
    c[8] = m(x[4], x[4]);
    return reduced_columns(c);
  }

  // Sums without the carry step, for formulas that track each value's magnitude m: limbs 0..3
  // at most 2m(2^52 − 1) and limb 4 at most 2m(2^48 − 1). Every other operation here returns
  // m = 1; products and squares take m up to 4; weak() brings any m below 2^10 back to 1.
  static constexpr Element add_lazy(const Element& a, const Element& b) {
    Element r;
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) r.l[i] = a.l[i] + b.l[i];
    return r;
  }
  // 2(M + 1)·p − a for a of magnitude at most M; the result has magnitude M + 1.
  template <std::uint64_t M>
  static constexpr Element neg_lazy(const Element& a) {
    static_assert(M >= 1 && M < 1024);
    Element r;
    r.l[0] = 2 * (M + 1) * kP0 - a.l[0];
#pragma GCC unroll 3
    for (std::size_t i = 1; i < 4; ++i) r.l[i] = 2 * (M + 1) * kMask52 - a.l[i];
    r.l[4] = 2 * (M + 1) * kMask48 - a.l[4];
    return r;
  }
  // a·k, the magnitude times k.
  static constexpr Element mul_small_lazy(const Element& a, std::uint64_t k) {
    Element r;
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) r.l[i] = a.l[i] * k;
    return r;
  }
  static constexpr Element weak(const Element& a) { return carried(a); }

  // After one carry step and a ripple the value is below 2^256 + 2^220 < 2p, with every limb
  // in its range: it is 0 mod p exactly when its limbs are those of 0 or of p.
  static std::uint64_t is_zero(const Element& a) {
    Element r = carried(a);
    ripple(r);
    std::uint64_t zero = 0, prime_limbs = (r.l[0] ^ kP0) | (r.l[4] ^ kMask48);
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) zero |= r.l[i];
#pragma GCC unroll 3
    for (std::size_t i = 1; i < 4; ++i) prime_limbs |= r.l[i] ^ kMask52;
    return zero_mask(zero) | zero_mask(prime_limbs);
  }
  static std::uint64_t equal(const Element& a, const Element& b) { return is_zero(sub(a, b)); }
  static std::uint64_t is_odd(const Element& a) { return canonical(a)[0] & 1; }
  static constexpr void select(Element& r, const Element& a, std::uint64_t mask) {
#pragma GCC unroll 5
    for (std::size_t i = 0; i < 5; ++i) r.l[i] ^= (r.l[i] ^ a.l[i]) & mask;
  }

  // By divsteps (secp256k1_inverse.hpp), about a third of the cost of the chain of p − 2.
  static Element inv(const Element& a) { return from_saturated(DivstepInverse<Prime>::invert(canonical(a))); }
  // root = a^((p+1)/4); returns the mask "a is a square", that is root² = a.
  static std::uint64_t sqrt(const Element& a, Element& root) {
    root = run_chain<FieldSecp256k1>(a, Prime::sqrt_chain);
    return equal(sqr(root), a);
  }

  // The reduced value (below p) as saturated 64-bit limbs.
  static constexpr Limbs<4> canonical(const Element& a) {
    Element r = carried(a);
    ripple(r);
    // Fold the bits from 256 up twice: the first leaves the value below 2^256 + 2^35; if that
    // is still 2^256 or more, the second leaves a small value.
    for (int fold = 0; fold < 2; ++fold) {
      const std::uint64_t top = r.l[4] >> 48;
      r.l[4] &= kMask48;
      r.l[0] += top * kFold;
      ripple(r);
    }
    // Now below 2^256 < 2p: one conditional subtraction of p.
    Limbs<4> v = to_saturated(r), reduced{};
    const std::uint64_t borrow = sub_borrow(reduced, v, prime);
    fast::select(v, reduced, mask_of_bit(borrow ^ 1));
    return v;
  }

 private:
  static constexpr std::uint64_t kMask52 = (std::uint64_t{1} << 52) - 1;
  static constexpr std::uint64_t kMask48 = (std::uint64_t{1} << 48) - 1;
  static constexpr std::uint64_t kFold = 0x1000003D1;    // 2^256 mod p
  static constexpr std::uint64_t kFold52 = 0x1000003D10;  // 2^260 mod p
  static constexpr std::uint64_t kP0 = 0xFFFFEFFFFFC2F;   // limb 0 of p; limbs 1..3 are all ones
  static_assert(kP0 == (Prime::value[0] & kMask52));

  static constexpr void ripple(Element& r) {
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
      r.l[i + 1] += r.l[i] >> 52;
      r.l[i] &= kMask52;
    }
  }

  static constexpr u128 m(std::uint64_t a, std::uint64_t b) { return static_cast<u128>(a) * b; }

  // Limbs below 2^63 back into the bounds: limbs 0..3 end below 2^52 + 2^48, limb 4 below
  // 2^48 + 2^11. Bits from 256 up fold back to limb 0 times 2^256 mod p.
  static constexpr Element carried(const Element& a) {
    Element r;
    r.l[0] = (a.l[0] & kMask52) + (a.l[4] >> 48) * kFold;
#pragma GCC unroll 3
    for (std::size_t i = 1; i < 4; ++i) r.l[i] = (a.l[i] & kMask52) + (a.l[i - 1] >> 52);
    r.l[4] = (a.l[4] & kMask48) + (a.l[3] >> 52);
    return r;
  }

  // The nine columns of a product of bounded inputs (each below 2^108.4), reduced into the
  // bounds. Column 5 + k has weight 2^(52k)·2^260, and 2^260 = kFold52 mod p: each high column
  // is split at bit 52 and folded onto columns k and k + 1 before any carry, so that the folds
  // run side by side and one carry chain of four steps remains.
  static constexpr Element reduced_columns(const u128 (&c)[9]) {
    std::uint64_t lo[4], hi[4];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4; ++j) {
      lo[j] = static_cast<std::uint64_t>(c[5 + j]) & kMask52;
      hi[j] = static_cast<std::uint64_t>(c[5 + j] >> 52);  // below 2^57
    }
    // Each below 2^108.4 + 2^88 + 2^93.
    u128 t0 = c[0] + m(lo[0], kFold52);
    u128 t1 = c[1] + m(hi[0], kFold52) + m(lo[1], kFold52);
    u128 t2 = c[2] + m(hi[1], kFold52) + m(lo[2], kFold52);
    u128 t3 = c[3] + m(hi[2], kFold52) + m(lo[3], kFold52);
    u128 t4 = c[4] + m(hi[3], kFold52);
    Element r;
    t1 += t0 >> 52;
    r.l[0] = static_cast<std::uint64_t>(t0) & kMask52;
    t2 += t1 >> 52;
    r.l[1] = static_cast<std::uint64_t>(t1) & kMask52;
    t3 += t2 >> 52;
    r.l[2] = static_cast<std::uint64_t>(t2) & kMask52;
    t4 += t3 >> 52;
    r.l[3] = static_cast<std::uint64_t>(t3) & kMask52;
    r.l[4] = static_cast<std::uint64_t>(t4) & kMask48;
    // Bits from 256 up (below 2^61) times 2^256 mod p, into limbs 0 and 1.
    const u128 low = r.l[0] + m(static_cast<std::uint64_t>(t4 >> 48), kFold);
    r.l[0] = static_cast<std::uint64_t>(low) & kMask52;
    r.l[1] += static_cast<std::uint64_t>(low >> 52);
    return r;
  }

  static constexpr Element from_saturated(const Limbs<4>& v) {
    return {{v[0] & kMask52, ((v[0] >> 52) | (v[1] << 12)) & kMask52, ((v[1] >> 40) | (v[2] << 24)) & kMask52,
             ((v[2] >> 28) | (v[3] << 36)) & kMask52, v[3] >> 16}};
  }
  // From limbs 0..3 below 2^52 and limb 4 below 2^48.
  static constexpr Limbs<4> to_saturated(const Element& r) {
    return {r.l[0] | (r.l[1] << 52), (r.l[1] >> 12) | (r.l[2] << 40), (r.l[2] >> 24) | (r.l[3] << 28),
            (r.l[3] >> 36) | (r.l[4] << 16)};
  }
};

}  // namespace korvel::crypto::fast
