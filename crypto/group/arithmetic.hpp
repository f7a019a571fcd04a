#pragma once
// The narrow interface to the curve arithmetic. Callers see only affine CurvePoints and
// reduced CurveScalars; the active backend (OpenSSL, the reference) works in its own form.
//
// Contract:
// - every point argument lies on the curve (the readers and this layer make nothing else);
// - the identity is accepted everywhere and produced wherever the mathematics gives it;
// - point_mul and generator_mul take secret scalars and use the backend's constant-time path;
//   multi_scalar_mul is for public data and may be variable-time;
// - a status failure of the backend raises InternalFault, never a wrong value.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "group/values.hpp"

namespace korvel::crypto {

// Points.
template <class C> CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b);
template <class C> CurvePoint<C> point_negate(const CurvePoint<C>& a);
template <class C> CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k);
template <class C> CurvePoint<C> generator_mul(const CurveScalar<C>& k);
template <class C> CurvePoint<C> generator();
// Σ k_i·P_i over equally long lists; the identity for empty lists.
template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars);

// SEC 1 decoding of a framed encoding (the caller has checked the tag and the length):
// tags 0x00, 0x02, 0x03, 0x04 and 0x05 (x only: the even root on secp256k1, the smaller of
// y and p - y on the NIST curves). Empty when a coordinate is not below p, the right-hand
// side has no root, or the uncompressed point is not on the curve.
template <class C> std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes);

// Scalars modulo n.
template <class C> std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes);
template <class C> CurveScalar<C> scalar_from_u64(std::uint64_t v);
template <class C> CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b);
template <class C> CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b);
template <class C> CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b);
template <class C> CurveScalar<C> scalar_negate(const CurveScalar<C>& a);
template <class C> CurveScalar<C> scalar_inverse(const CurveScalar<C>& a);  // a != 0
template <class C> bool scalar_is_zero(const CurveScalar<C>& a);

// The order n and the field prime p, big-endian at the curve width.
template <class C> const std::array<std::uint8_t, C::width>& group_order();
template <class C> const std::array<std::uint8_t, C::width>& field_prime();

}  // namespace korvel::crypto
