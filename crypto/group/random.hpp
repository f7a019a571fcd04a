#pragma once
// The library's random draws. Each thread draws from its own generator (seeded from the
// operating system, reseeded by itself), so draws on the pool share no state and take no
// locks; the order of draws across threads is not reproducible and nothing depends on it.
#include <optional>

#include "crypto/group/values.hpp"

namespace korvel::crypto {

// Uniform over [0, n), drawn from the calling thread's generator.
template <class C> CurveScalar<C> random_scalar();
// Uniform over [1, n): zero is redrawn.
template <class C> CurveScalar<C> random_nonzero_scalar();
// (k, k·G) for the given k (taken unchanged, zero allowed), or for a fresh k uniform over [1, n).
template <class C> ExponentPair<C> random_exponent_pair(std::optional<CurveScalar<C>> k = std::nullopt);

}  // namespace korvel::crypto
