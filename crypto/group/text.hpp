#pragma once
// The text forms of points and scalars (the wire forms of the whole system) and the two ways
// the library draws random scalars.
//
// Point text: lowercase hex of the SEC 1 compressed encoding ("00" for the identity).
// Scalar text: lowercase hex of the big-endian encoding at the curve width, leading zeros kept.
#include <cstdint>
#include <optional>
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

// Uniform over [0, n), drawn from the calling thread's generator.
template <class C> CurveScalar<C> random_scalar();
// (k, k·G) for the given k (taken unchanged, zero allowed), or for a fresh k uniform over [1, n).
template <class C> ExponentPair<C> random_exponent_pair(std::optional<CurveScalar<C>> k = std::nullopt);

// Overwrites secret bytes so that the compiler cannot drop the write.
void secure_wipe(void* data, std::size_t size);
template <class C> void wipe(CurveScalar<C>& k) { secure_wipe(k.be.data(), k.be.size()); }

// A secret scalar that is wiped when it goes out of scope.
template <class C>
class SecretScalar {
 public:
  explicit SecretScalar(const CurveScalar<C>& k) : k_(k) {}
  SecretScalar(const SecretScalar&) = delete;
  SecretScalar& operator=(const SecretScalar&) = delete;
  ~SecretScalar() { wipe(k_); }
  const CurveScalar<C>& get() const { return k_; }

 private:
  CurveScalar<C> k_;
};

}  // namespace korvel::crypto
