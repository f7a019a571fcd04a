#pragma once
// Integers modulo the group order n of a curve.
//
// Contract:
// - a Value is the ordinary (not Montgomery) number in 64-bit limbs, always below n;
// - every operation is constant-time in the values, inv included (Fermat, a^(n−2); inv(0) = 0);
// - from_be reads exactly C::width big-endian bytes and returns the mask "value < n" (the
//   Value is unspecified when it is not).
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/group/fast/curve_params.hpp"
#include "crypto/group/fast/field.hpp"
#include "crypto/group/fast/limbs.hpp"
#include "crypto/group/fast/montgomery.hpp"

namespace korvel::crypto::fast {

template <class C>
class ScalarField {
  using Mont = Montgomery<typename CurveParams<C>::Order>;

 public:
  static constexpr std::size_t N = Mont::N;
  static constexpr std::size_t width = C::width;
  using Value = Limbs<N>;
  static constexpr Value order = Mont::modulus;
  static constexpr std::size_t bits = bit_length(order);

  static std::uint64_t from_be(std::span<const std::uint8_t, width> bytes, Value& out) {
    out = fast::from_be<N>(bytes);
    return less_mask(out, order);
  }
  static void to_be(const Value& a, std::span<std::uint8_t, width> out) { fast::to_be(a, out); }

  static Value add(const Value& a, const Value& b) { return Mont::add(a, b); }
  static Value sub(const Value& a, const Value& b) { return Mont::sub(a, b); }
  static Value neg(const Value& a) { return Mont::neg(a); }
  // (a·b/R)·R²/R = a·b: two Montgomery products and no conversion.
  static Value mul(const Value& a, const Value& b) { return Mont::mul(Mont::mul(a, b), Mont::r_squared); }
  static Value inv(const Value& a) { return Mont::from_residue(Mont::pow(Mont::to_residue(a), inverse_exponent)); }
  static std::uint64_t is_zero(const Value& a) { return zero_mask(a); }

 private:
  static constexpr Value inverse_exponent = minus_two(order);
};

// A scalar of a curve in the form the multiplication layers take it.
template <class C>
using Scalar = typename ScalarField<C>::Value;

}  // namespace korvel::crypto::fast
