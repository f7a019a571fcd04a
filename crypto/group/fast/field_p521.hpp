#pragma once
// The base field of secp521r1, p = 2^521 − 1, with the operations of field.hpp.
//
// Representation: nine limbs of radix 2^58 (bits 0..521). Since 2^522 = 2 mod p, a product
// folds its upper half into the lower one by doubling, with no reduction constant at all.
// Limb bounds kept by the operations of field.hpp: every limb below 2^59, so that sums and
// differences need one carry step per limb, without a ripple. Values are not canonical (they
// may exceed p); canonical() gives the reduced value.
//
// Products accept much larger limbs: a column sums at most 17 products (the folded ones
// doubled), so limbs below 15·2^58 keep it under 2^128. The lazy forms below (add_lazy,
// sub_lazy, times_pow2, carry) use that headroom for the point formulas of p521_points.hpp, which
// carry only where a bound would otherwise be passed. Every product, square and carry gives
// limbs at most 2^58 + 2^13, the unit of those bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "crypto/group/fast/field.hpp"
#include "crypto/group/fast/limbs.hpp"
#include "crypto/group/fast/p521_field_asm.hpp"

namespace korvel::crypto::fast {

class Field521 {
 public:
  static constexpr std::size_t width = 66;
  static constexpr Limbs<9> prime = {~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, 0x1FF};
  struct Element {
    std::array<std::uint64_t, 9> l;
  };

  static constexpr Element zero() { return {}; }
  static constexpr Element one() { return {{1}}; }
  static consteval Element constant(std::string_view hex) { return from_saturated(from_hex<9>(hex)); }

  static std::uint64_t from_be(std::span<const std::uint8_t, width> bytes, Element& out) {
    const Limbs<9> value = fast::from_be<9>(bytes);
    out = from_saturated(value);
    return less_mask(value, prime);
  }
  static void to_be(const Element& a, std::span<std::uint8_t, width> out) { fast::to_be(canonical(a), out); }

  static Element add(const Element& a, const Element& b) {
    Element r;
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) r.l[i] = a.l[i] + b.l[i];
    return carried(r);
  }
  // a + (a multiple of p whose limbs are all about 2^60) − b keeps every limb positive.
  static Element sub(const Element& a, const Element& b) { return carried(sub_lazy<2>(a, b)); }
  static Element neg(const Element& a) { return sub(zero(), a); }

  // a + b without the carry.
  [[gnu::always_inline]] static constexpr Element add_lazy(const Element& a, const Element& b) {
    Element r;
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) r.l[i] = a.l[i] + b.l[i];
    return r;
  }
  // a − b as a + 2^K·p' − b, without the carry, for b's limbs at most 2^(58+K) − 2^(K+1); the
  // limbs grow by at most 2^(58+K). p' is 2^K·p with 2^(K−1)·2^58 moved from bit 0 into limb 8
  // (2^522 = 2), so that all nine limbs are about 2^(58+K), limb 8 included.
  template <unsigned K>
  [[gnu::always_inline]] static constexpr Element sub_lazy(const Element& a, const Element& b) {
    static_assert(K >= 1 && K <= 4);
    constexpr std::uint64_t low = (std::uint64_t{1} << (58 + K)) - (std::uint64_t{1} << (K + 1));
    constexpr std::uint64_t rest = (std::uint64_t{1} << (58 + K)) - (std::uint64_t{1} << K);
    Element r;
    r.l[0] = a.l[0] + low - b.l[0];
#pragma GCC unroll 9
    for (std::size_t i = 1; i < 9; ++i) r.l[i] = a.l[i] + rest - b.l[i];
    return r;
  }
  // 2^S·a, without the carry.
  template <unsigned S>
  [[gnu::always_inline]] static constexpr Element times_pow2(const Element& a) {
    Element r;
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) r.l[i] = a.l[i] << S;
    return r;
  }
  // Limbs below 2^63 back to at most 2^58 + 2^6.
  [[gnu::always_inline]] static constexpr Element carry(const Element& a) { return carried(a); }

  static constexpr Element mul(const Element& a, const Element& b) {
    std::uint64_t b2[9] = {};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) b2[i] = b.l[i] << 1;
#ifdef KORVEL_FAST_ADX
    if (!std::is_constant_evaluated() && use_adx) {
      u128 columns[9];
      p521_mul_columns_adx(a.l.data(), b.l.data(), b2, columns);
      return reduced_columns(columns);
    }
#endif
    u128 col[9] = {};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) {
#pragma GCC unroll 9
      for (std::size_t j = 0; j < 9; ++j) {
        if (i + j < 9) {
          col[i + j] += static_cast<u128>(a.l[i]) * b.l[j];
        } else {
          col[i + j - 9] += static_cast<u128>(a.l[i]) * b2[j];
        }
      }
    }
    return reduced_columns(col);
  }

  static constexpr Element sqr(const Element& a) {
    std::uint64_t a2[9] = {};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) a2[i] = a.l[i] << 1;
#ifdef KORVEL_FAST_ADX
    if (!std::is_constant_evaluated() && use_adx) {
      u128 columns[9];
      p521_sqr_columns_adx(a.l.data(), a2, columns);
      return reduced_columns(columns);
    }
#endif
    u128 col[9] = {};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) {
      // The square term, then each cross term once, doubled (and doubled again when it folds).
      if (2 * i < 9) {
        col[2 * i] += static_cast<u128>(a.l[i]) * a.l[i];
      } else {
        col[2 * i - 9] += static_cast<u128>(a.l[i]) * a2[i];
      }
#pragma GCC unroll 9
      for (std::size_t j = i + 1; j < 9; ++j) {
        if (i + j < 9) {
          col[i + j] += static_cast<u128>(a2[i]) * a.l[j];
        } else {
          col[i + j - 9] += static_cast<u128>(a2[i]) * (a.l[j] << 1);
        }
      }
    }
    return reduced_columns(col);
  }

  static std::uint64_t is_zero(const Element& a) { return zero_mask(canonical(a)); }
  static std::uint64_t equal(const Element& a, const Element& b) { return is_zero(sub(a, b)); }
  static std::uint64_t is_odd(const Element& a) { return canonical(a)[0] & 1; }
  static void select(Element& r, const Element& a, std::uint64_t mask) {
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) r.l[i] ^= (r.l[i] ^ a.l[i]) & mask;
  }

  // a^(p−2) = a^(2^521 − 3) by the chain of a^(2^k − 1).
  static Element inv(const Element& a) {
    const Element x2 = mul(sqr_n(a, 1), a);
    const Element x3 = mul(sqr_n(x2, 1), a);
    const Element x4 = mul(sqr_n(x2, 2), x2);
    const Element x7 = mul(sqr_n(x4, 3), x3);
    Element x = x4;  // a^(2^k − 1) for k = 4, 8, ..., 512
    for (int k = 4; k < 512; k *= 2) x = mul(sqr_n(x, k), x);
    const Element x519 = mul(sqr_n(x, 7), x7);
    return mul(sqr_n(x519, 2), a);
  }

  // (p + 1)/4 = 2^519: one run of squarings, as a chain so that the lanes run the same one.
  static constexpr std::array<ChainStep, 1> sqrt_chain = {{{1, 0, 519, kNoFactor}}};
  // root = a^((p+1)/4); returns the mask "a is a square".
  static std::uint64_t sqrt(const Element& a, Element& root) {
    root = run_chain<Field521>(a, sqrt_chain);
    return equal(sqr(root), a);
  }

  // The reduced value (below p) as saturated 64-bit limbs.
  static Limbs<9> canonical(const Element& a) {
    Element r = carried(a);
    strict_carry(r);
    const std::uint64_t top = r.l[8] >> 57;
    r.l[8] &= kMask57;
    r.l[0] += top;
    strict_carry(r);  // now the value is at most 2^521 = p + 1
    // Subtract p when value + 1 reaches 2^521.
    Element plus_one = r;
    plus_one.l[0] += 1;
    strict_carry(plus_one);
    const std::uint64_t at_least_p = mask_of_bit(plus_one.l[8] >> 57);
    plus_one.l[8] &= kMask57;
    select(r, plus_one, at_least_p);
    return to_saturated(r);
  }

 private:
  static constexpr std::uint64_t kMask58 = (std::uint64_t{1} << 58) - 1;
  static constexpr std::uint64_t kMask57 = (std::uint64_t{1} << 57) - 1;

  static Element sqr_n(Element a, int n) {
    for (int i = 0; i < n; ++i) a = sqr(a);
    return a;
  }

  // Brings limbs below 2^63 back into the limb bounds with one carry step per limb, all taken
  // from the input limbs (no ripple): limbs 0..7 end below 2^58 + 2^6, limb 8 below 2^57 + 2^6.
  // Bits from 521 up fold back to bit 0, as 2^521 = 1.
  static constexpr Element carried(const Element& a) {
    Element r;
    r.l[0] = (a.l[0] & kMask58) + (a.l[8] >> 57);
#pragma GCC unroll 9
    for (std::size_t i = 1; i < 8; ++i) r.l[i] = (a.l[i] & kMask58) + (a.l[i - 1] >> 58);
    r.l[8] = (a.l[8] & kMask57) + (a.l[7] >> 58);
    return r;
  }

  static constexpr void strict_carry(Element& r) {
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 8; ++i) {
      r.l[i + 1] += r.l[i] >> 58;
      r.l[i] &= kMask58;
    }
  }

  static constexpr Element reduced_columns(u128 (&col)[9]) {
    Element r{};
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) {
      col[k + 1] += col[k] >> 58;
      r.l[k] = static_cast<std::uint64_t>(col[k]) & kMask58;
    }
    r.l[8] = static_cast<std::uint64_t>(col[8]) & kMask57;
    const u128 low = static_cast<u128>(r.l[0]) + (col[8] >> 57);
    r.l[0] = static_cast<std::uint64_t>(low) & kMask58;
    r.l[1] += static_cast<std::uint64_t>(low >> 58);
    return r;
  }



  // Bits 0..520 of a saturated value (callers pass values below 2^521).
  static constexpr Element from_saturated(const Limbs<9>& v) {
    Element r{};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) r.l[i] = bits_of(v, 58 * i, i < 8 ? 58 : 57);
    return r;
  }

  static constexpr std::uint64_t bits_of(const Limbs<9>& v, std::size_t pos, std::size_t count) {
    const std::size_t limb = pos / 64, shift = pos % 64;
    std::uint64_t w = v[limb] >> shift;
    if (shift != 0 && limb + 1 < 9) w |= v[limb + 1] << (64 - shift);
    return w & ((std::uint64_t{1} << count) - 1);
  }

  static constexpr Limbs<9> to_saturated(const Element& r) {
    Limbs<9> out{};
#pragma GCC unroll 9
    for (std::size_t i = 0; i < 9; ++i) {
      const std::size_t pos = 58 * i, limb = pos / 64, shift = pos % 64;
      out[limb] |= r.l[i] << shift;
      if (shift > 6 && limb + 1 < 9) out[limb + 1] |= r.l[i] >> (64 - shift);
    }
    return out;
  }
};

}  // namespace korvel::crypto::fast
