#pragma once
// The narrow interface to the curve arithmetic. Callers see only affine CurvePoints and
// reduced CurveScalars; the active backend works in its own form.
//
// Contract:
// - every point argument lies on the curve (the readers and this layer make nothing else);
//   a point that does not raises InternalFault;
// - the identity is accepted everywhere and produced wherever the mathematics gives it;
// - point_mul and generator_mul (with their table and batch forms) and multi_scalar_mul_secret
//   take secret scalars and use the backend's constant-time path; multi_scalar_mul is for
//   public data and may be variable-time;
// - a status failure of the backend raises InternalFault, never a wrong value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "crypto/group/values.hpp"

namespace korvel::crypto {

// The two backends: fast (the default: our own field and point arithmetic, and OpenSSL's own
// code for the few operations where it is faster, P-256's single multiplications and
// additions and P-521's variable-base multiplication) and openssl (OpenSSL throughout, the
// reference that the tests compare against). Both give the same values for every operation.
// The switch is process-wide; it is meant for tests and benchmarks, between computations.
enum class Backend { fast, openssl };
void set_backend(Backend backend);
Backend active_backend();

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

// Batch operations. Each runs on the data-parallel work pool and gives exactly what the
// single operations give, element by element, whatever the number of threads. Lists are
// equally long (InternalFault otherwise).
//
// BatchProgress, where given, is called with the number of elements (or terms) just
// finished, from the pool's threads and possibly at the same time; the calls add up to the
// length of the input exactly.
using BatchProgress = std::function<void(std::size_t done)>;

// out[i] = k[i]·G, constant-time in every k[i]; the results are normalised together.
template <class C>
void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                         const BatchProgress& progress = {});

namespace fast { template <class C> struct MultiplesTable; }

// The multiples of one point P that many multiplications k·P share (the election key of a
// mix): made once, then read-only and shareable by any number of threads. The multiples are
// computed when the table is made, if the fast backend is active then; otherwise point_mul
// on the table is point_mul(P, k) on the active backend.
template <class C>
class FixedBaseTable {
 public:
  explicit FixedBaseTable(const CurvePoint<C>& base);
  const CurvePoint<C>& base() const { return base_; }
  const fast::MultiplesTable<C>* multiples() const { return multiples_.get(); }

 private:
  CurvePoint<C> base_;
  std::shared_ptr<const fast::MultiplesTable<C>> multiples_;
};

// k·P for the table's P, constant-time in k.
template <class C> CurvePoint<C> point_mul(const FixedBaseTable<C>& table, const CurveScalar<C>& k);
// out[i] = k[i]·P, constant-time in every k[i]; the results are normalised together.
template <class C>
void point_mul_batch(const FixedBaseTable<C>& table, std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress = {});

// out[i] = a[i] + b[i]; the results are normalised together.
template <class C>
void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress = {});

// multi_scalar_mul with progress: public data, variable-time.
template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress);

// Σ k_i·P_i constant-time in every k_i (the points are public: which of them is the identity
// may show in the timing). Straus with fixed windows, several times slower per term than
// multi_scalar_mul on large sums.
template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      const BatchProgress& progress = {});

}  // namespace korvel::crypto
