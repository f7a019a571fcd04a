#pragma once
// Montgomery residues modulo a fixed odd modulus M < 2^(64N): the arithmetic under the fields
// of secp256k1, P-256 and P-384 and under the scalars of all four curves.
//
// Contract:
// - a Residue holds a·R mod M (R = 2^(64N)), fully reduced below M; every operation takes and
//   gives such values, so equal numbers have equal limbs;
// - every operation is constant-time in its arguments; pow is constant-time in the base and
//   its running time depends only on the exponent, which must be public (always a constant
//   here);
// - the constants (R mod M, R² mod M, −1/M mod 2^64) are computed at compile time.
#include <cstddef>
#include <cstdint>

#include "crypto/group/fast/limbs.hpp"

namespace korvel::crypto::fast {

// (a + b) mod m for a, b < m.
template <std::size_t N>
constexpr Limbs<N> mod_add(const Limbs<N>& a, const Limbs<N>& b, const Limbs<N>& m) {
  Limbs<N> sum{}, reduced{};
  const std::uint64_t carry = add_carry(sum, a, b);
  const std::uint64_t borrow = sub_borrow(reduced, sum, m);
  select(sum, reduced, mask_of_bit(carry | (borrow ^ 1)));
  return sum;
}

// 2^e mod m, for the Montgomery constants (m > 2).
template <std::size_t N>
constexpr Limbs<N> power_of_two_mod(std::size_t e, const Limbs<N>& m) {
  Limbs<N> v{1};
  for (std::size_t i = 0; i < e; ++i) v = mod_add(v, v, m);
  return v;
}

// -1/m0 mod 2^64 for odd m0: Newton's iteration doubles the correct low bits each step.
constexpr std::uint64_t negated_inverse(std::uint64_t m0) {
  std::uint64_t inv = 1;
  for (int i = 0; i < 6; ++i) inv *= 2 - m0 * inv;
  return 0 - inv;
}

// Modulus is a type with `static constexpr Limbs<N> value`, odd.
template <class Modulus>
class Montgomery {
 public:
  static constexpr Limbs<Modulus::value.size()> modulus = Modulus::value;
  static constexpr std::size_t N = modulus.size();
  using Residue = Limbs<N>;
  static constexpr std::uint64_t m_inv = negated_inverse(modulus[0]);
  static constexpr Residue one = power_of_two_mod(64 * N, modulus);
  static constexpr Limbs<N> r_squared = power_of_two_mod(128 * N, modulus);

  static constexpr Residue add(const Residue& a, const Residue& b) { return mod_add(a, b, modulus); }

  static constexpr Residue sub(const Residue& a, const Residue& b) {
    Residue diff{}, fixed{};
    const std::uint64_t borrow = sub_borrow(diff, a, b);
    add_carry(fixed, diff, modulus);
    select(diff, fixed, mask_of_bit(borrow));
    return diff;
  }

  static constexpr Residue neg(const Residue& a) { return sub(Residue{}, a); }

  // a·b/R mod M, by coarsely integrated operand scanning.
  static constexpr Residue mul(const Residue& a, const Residue& b) {
    std::uint64_t t[N + 2] = {};
#pragma GCC unroll 16
    for (std::size_t i = 0; i < N; ++i) {
      std::uint64_t carry = 0;
#pragma GCC unroll 16
      for (std::size_t j = 0; j < N; ++j) {
        const u128 s = static_cast<u128>(a[j]) * b[i] + t[j] + carry;
        t[j] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
      }
      u128 s = static_cast<u128>(t[N]) + carry;
      t[N] = static_cast<std::uint64_t>(s);
      t[N + 1] = static_cast<std::uint64_t>(s >> 64);

      const std::uint64_t q = t[0] * m_inv;
      s = static_cast<u128>(q) * modulus[0] + t[0];
      carry = static_cast<std::uint64_t>(s >> 64);
#pragma GCC unroll 16
      for (std::size_t j = 1; j < N; ++j) {
        s = static_cast<u128>(q) * modulus[j] + t[j] + carry;
        t[j - 1] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
      }
      s = static_cast<u128>(t[N]) + carry;
      t[N - 1] = static_cast<std::uint64_t>(s);
      t[N] = t[N + 1] + static_cast<std::uint64_t>(s >> 64);
    }
    // t < 2M: one conditional subtraction.
    Residue low{}, reduced{};
    for (std::size_t i = 0; i < N; ++i) low[i] = t[i];
    const std::uint64_t borrow = sub_borrow(reduced, low, modulus);
    select(low, reduced, mask_of_bit(t[N] | (borrow ^ 1)));
    return low;
  }

  static constexpr Residue sqr(const Residue& a) { return mul(a, a); }

  // a < M in ordinary form.
  static constexpr Residue to_residue(const Limbs<N>& a) { return mul(a, r_squared); }
  static constexpr Limbs<N> from_residue(const Residue& a) { return mul(a, Limbs<N>{1}); }

  // base^exponent with fixed 4-bit windows; the exponent is public.
  static constexpr Residue pow(const Residue& base, const Limbs<N>& exponent) {
    Residue table[16] = {one, base};
    for (std::size_t i = 2; i < 16; ++i) table[i] = mul(table[i - 1], base);
    Residue acc = one;
    const std::size_t windows = (bit_length(exponent) + 3) / 4;
    for (std::size_t w = windows; w-- > 0;) {
      for (int s = 0; s < 4; ++s) acc = sqr(acc);
      acc = mul(acc, table[bits_at(exponent, 4 * w, 4)]);
    }
    return acc;
  }

};

}  // namespace korvel::crypto::fast
