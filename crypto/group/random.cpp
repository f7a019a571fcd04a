/*
 * Draws scalars by rejection sampling and pairs them with multiples of the generator.
 * random_scalar retries until masked random bytes decode as a scalar. random_nonzero_scalar
 * repeats that draw while it yields zero, and random_exponent_pair calls it when given no k.
 */
#include "crypto/group/random.hpp"

#include <array>
#include <bit>
#include <span>

#include "crypto/group/arithmetic.hpp"
#include "crypto/support/random_bytes.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
CurveScalar<C> random_scalar() {
  // Bits above the order's top bit could never give a value below it: clearing them keeps the
  // draw uniform and spares P-521 127 of every 128 rejected draws.
  const std::uint8_t top_mask = static_cast<std::uint8_t>(0xFFu >> std::countl_zero(group_order<C>()[0]));
  std::array<std::uint8_t, C::width> bytes{};
  for (;;) {
    random_bytes(bytes);
    bytes[0] &= top_mask;
    auto scalar = scalar_from_be_bytes<C>(std::span<const std::uint8_t, C::width>(bytes));
    // Empty when the value is not below the order; reducing it instead would favour small scalars.
    if (scalar) {
      secure_wipe(bytes.data(), bytes.size());
      return *scalar;
    }
  }
}

template <class C>
CurveScalar<C> random_nonzero_scalar() {
  CurveScalar<C> k;
  do {
    k = random_scalar<C>();
  } while (scalar_is_zero(k));
  return k;
}

template <class C>
ExponentPair<C> random_exponent_pair(std::optional<CurveScalar<C>> k) {
  if (!k) k = random_nonzero_scalar<C>();
  ExponentPair<C> pair{*k, generator_mul(*k)};
  // The wipe comes after the pair is built, since both of its parts are computed from k.
  secure_wipe(k->be.data(), k->be.size());
  return pair;
}

#define KORVEL_INSTANTIATE(C)                        \
  template CurveScalar<C> random_scalar<C>();         \
  template CurveScalar<C> random_nonzero_scalar<C>(); \
  template ExponentPair<C> random_exponent_pair<C>(std::optional<CurveScalar<C>>);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
