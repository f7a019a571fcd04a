#pragma once
// Elements of the base field GF(p) of a curve.
//
// Two implementations share one set of operations (the point layer is written against it):
// - MontgomeryField: Montgomery residues on 64-bit limbs (P-256, P-384);
// - FieldSecp256k1 (field_secp256k1.hpp): radix 2^52 with the fold of 2^256 mod p;
// - Field521 (field_p521.hpp): radix 2^58 with the Mersenne reduction of p = 2^521 − 1.
//
// Contract of both:
// - Element is plain data. Every operation takes elements made by this layer and makes such
//   elements; the limbs need not be canonical, so compare only with equal / is_zero;
// - everything is constant-time in the values: no branch and no memory index depends on them
//   (inv is Fermat's a^(p−2) by a fixed addition chain, except on secp256k1, where it runs a
//   fixed number of divsteps; sqrt is a^((p+1)/4) by a fixed chain, valid since every p here
//   is 3 mod 4);
// - inv(0) = 0;
// - masks are all-ones for true and zero for false; is_odd is the parity bit (0 or 1) of the
//   canonical value;
// - from_be reads exactly `width` big-endian bytes and returns the mask "value < p" (the
//   element is unspecified when it is not); to_be writes the canonical value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/group/fast/field_asm.hpp"
#include "crypto/group/fast/limbs.hpp"
#include "crypto/group/fast/montgomery.hpp"

namespace korvel::crypto::fast {

template <std::size_t N>
constexpr Limbs<N> shift_right(const Limbs<N>& a, unsigned s) {  // 0 < s < 64
  Limbs<N> r{};
  for (std::size_t i = 0; i < N; ++i) r[i] = (a[i] >> s) | (i + 1 < N ? a[i + 1] << (64 - s) : 0);
  return r;
}

// The exponent of inversion, p − 2 (for the scalars, whose exponent has no short chain).
template <std::size_t N>
constexpr Limbs<N> minus_two(const Limbs<N>& p) {
  Limbs<N> r{};
  sub_borrow(r, p, Limbs<N>{2});
  return r;
}

// One step of an addition chain for a fixed exponent: reg[out] = reg[in]^(2^squarings), times
// reg[factor] unless factor is kNoFactor. Register 0 holds the base; the last step's out is
// the result. The chains of p − 2 and (p + 1)/4 take about one squaring per bit and a dozen
// products, against a product per four bits for windows.
struct ChainStep {
  std::uint8_t out, in;
  std::uint16_t squarings;
  std::uint8_t factor;
};
inline constexpr std::uint8_t kNoFactor = 0xFF;
inline constexpr std::size_t kChainRegisters = 16;

// The chain's result for the base a, in the field F.
template <class F, std::size_t Steps>
typename F::Element run_chain(const typename F::Element& a, const std::array<ChainStep, Steps>& steps) {
  typename F::Element reg[kChainRegisters];
  reg[0] = a;
  for (const ChainStep& step : steps) {
    typename F::Element v = reg[step.in];
    for (std::uint16_t i = 0; i < step.squarings; ++i) v = F::sqr(v);
    if (step.factor != kNoFactor) v = F::mul(v, reg[step.factor]);
    reg[step.out] = v;
  }
  return reg[steps.back().out];
}

template <class Prime, std::size_t Width>
class MontgomeryField {
  using Mont = Montgomery<Prime>;

 public:
  static constexpr std::size_t N = Mont::N;
  static constexpr std::size_t width = Width;
  static constexpr Limbs<N> prime = Mont::modulus;
  static_assert(8 * N >= Width);
  struct Element {
    Limbs<N> v;
  };

  static constexpr Element zero() { return {}; }
  static constexpr Element one() { return {Mont::one}; }
  static consteval Element constant(std::string_view hex) { return {Mont::to_residue(from_hex<N>(hex))}; }

  static std::uint64_t from_be(std::span<const std::uint8_t, Width> bytes, Element& out) {
    const Limbs<N> value = fast::from_be<N>(bytes);
    out = mul({value}, {Mont::r_squared});
    return less_mask(value, Mont::modulus);
  }
  static void to_be(const Element& a, std::span<std::uint8_t, Width> out) { fast::to_be(mul(a, {Limbs<N>{1}}).v, out); }

  // Sums and differences take as long as a product in the portable code (carries through
  // __int128), so the assembly path has its own; a prime may bring its own (Prime::add, sub).
  [[gnu::always_inline]] static Element add(const Element& a, const Element& b) {
    if constexpr (requires { Prime::add(a.v, b.v); }) {
      return {Prime::add(a.v, b.v)};
    } else {
#ifdef KORVEL_FAST_ADX
      if constexpr (N == 6) {
        if (use_adx) return {mod_add6_asm(a.v, b.v, prime)};
      }
#endif
      return {Mont::add(a.v, b.v)};
    }
  }
  [[gnu::always_inline]] static Element sub(const Element& a, const Element& b) {
    if constexpr (requires { Prime::sub(a.v, b.v); }) {
      return {Prime::sub(a.v, b.v)};
    } else {
#ifdef KORVEL_FAST_ADX
      if constexpr (N == 6) {
        if (use_adx) return {mod_sub6_asm(a.v, b.v, prime)};
      }
#endif
      return {Mont::sub(a.v, b.v)};
    }
  }
  static Element neg(const Element& a) { return {Mont::neg(a.v)}; }
  // A prime may bring a Montgomery product specialised to its shape (Prime::mul).
  [[gnu::always_inline]] static constexpr Element mul(const Element& a, const Element& b) {
    if constexpr (requires { Prime::mul(a.v, b.v); }) {
      return {Prime::mul(a.v, b.v)};
    } else {
      return {Mont::mul(a.v, b.v)};
    }
  }
  // A dedicated squaring where the prime has one (Prime::sqr).
  [[gnu::always_inline]] static constexpr Element sqr(const Element& a) {
    if constexpr (requires { Prime::sqr(a.v); }) {
      return {Prime::sqr(a.v)};
    } else {
      return mul(a, a);
    }
  }

  static std::uint64_t is_zero(const Element& a) { return zero_mask(a.v); }
  static std::uint64_t equal(const Element& a, const Element& b) { return equal_mask(a.v, b.v); }
  static std::uint64_t is_odd(const Element& a) { return mul(a, {Limbs<N>{1}}).v[0] & 1; }
  static void select(Element& r, const Element& a, std::uint64_t mask) { fast::select(r.v, a.v, mask); }

  static Element inv(const Element& a) { return run_chain<MontgomeryField>(a, Prime::inverse_chain); }
  // The chain of (p + 1)/4, which the lanes run too.
  static constexpr const auto& sqrt_chain = Prime::sqrt_chain;
  // root = a^((p+1)/4); returns the mask "a is a square", that is root² = a.
  static std::uint64_t sqrt(const Element& a, Element& root) {
    root = run_chain<MontgomeryField>(a, sqrt_chain);
    return equal(sqr(root), a);
  }
};

}  // namespace korvel::crypto::fast
