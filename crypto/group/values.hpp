#pragma once
// CurveScalar, CurvePoint, ExponentPair: fixed-size plain values without heap storage.
//
// Both hold their numbers as canonical big-endian bytes at the curve width, so any backend
// can read them; the backend converts to its own form inside each operation.
#include <array>
#include <cstdint>

#include "crypto/group/curves.hpp"

namespace korvel::crypto {

// An integer modulo n, always reduced (0 <= value < n).
template <class C>
struct CurveScalar {
  std::array<std::uint8_t, C::width> be{};
  friend bool operator==(const CurveScalar&, const CurveScalar&) = default;
};

// An affine point on the curve, or the identity. Invariant: on the curve. x and y carry no
// meaning (and are zero) for the identity.
template <class C>
struct CurvePoint {
  std::array<std::uint8_t, C::width> x{};
  std::array<std::uint8_t, C::width> y{};
  bool infinity = true;

  static CurvePoint identity() { return CurvePoint{}; }
  bool is_identity() const { return infinity; }
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// A scalar with its public point, K = k·G.
template <class C>
struct ExponentPair {
  CurveScalar<C> k;
  CurvePoint<C> K;
};

}  // namespace korvel::crypto
