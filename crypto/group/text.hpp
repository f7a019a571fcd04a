#pragma once
// The text forms of points and scalars: the wire forms of the whole system.
//
// Point text: lowercase hex of the SEC 1 compressed encoding ("00" for the identity).
// Scalar text: lowercase hex of the big-endian encoding at the curve width, leading zeros kept.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crypto/group/values.hpp"
#include "crypto/support/result.hpp"

namespace korvel::crypto {

std::string hex_encode(std::span<const std::uint8_t> bytes);

template <class C> std::string point_to_hex(const CurvePoint<C>& p);
template <class C> Result<CurvePoint<C>> point_from_hex(std::string_view text);
template <class C> std::string scalar_to_hex(const CurveScalar<C>& k);
template <class C> Result<CurveScalar<C>> scalar_from_hex(std::string_view text);

}  // namespace korvel::crypto
