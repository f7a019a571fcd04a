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
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "crypto/group/values.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto {

// The two backends: fast (the default: our own field and point arithmetic, and OpenSSL's own
// code for the few operations where it is faster, which the fast backend's table names) and
// openssl (OpenSSL throughout, the reference that the tests compare against). Both give the
// same values for every operation. The switch is process-wide; it is meant for tests and
// benchmarks, between computations.
enum class Backend { fast, openssl };
void set_backend(Backend backend);
Backend active_backend();

// BatchProgress, where a batch operation takes one, is called with the number of elements
// (or terms) just finished, from the pool's threads and possibly at the same time; the calls
// add up to the length of the input exactly.
using BatchProgress = std::function<void(std::size_t done)>;

template <class C> class FixedBaseTable;
template <class C> class MultiScalarTable;

// A compressed SEC 1 encoding: the tag (0x02, 0x03 or 0x05) and x.
template <class C>
using CompressedEncoding = std::array<std::uint8_t, 1 + C::width>;

// A public bound on the secret scalars of a sum: every one is below 2^bits. It may depend on
// public data only (a mix's permutation images are below its number of rows), since a sum
// under a bound takes fewer steps, which shows the bound and nothing else.
struct ScalarBound {
  std::size_t bits;

  // The bound of the values 0 .. count − 1.
  static constexpr ScalarBound below(std::uint64_t count) {
    return {count <= 1 ? 0 : static_cast<std::size_t>(std::bit_width(count - 1))};
  }
  // The bits of k from 2^bits up, OR-ed together without a branch on k: zero when k is within
  // the bound.
  template <class C>
  std::uint8_t excess(const CurveScalar<C>& k) const {
    std::uint8_t acc = 0;
    for (std::size_t i = 0; i < C::width; ++i) {
      const std::size_t low = 8 * (C::width - 1 - i);  // the weight of the byte's lowest bit
      const std::uint8_t mask = low >= bits       ? 0xFF
                                : low + 8 <= bits ? 0
                                                  : static_cast<std::uint8_t>(0xFF << (bits - low));
      acc |= k.be[i] & mask;
    }
    return acc;
  }
  // Every scalar within the bound, or InternalFault (a broken invariant); only the aggregate
  // is branched on.
  template <class C>
  void require_holds(std::span<const CurveScalar<C>> scalars) const {
    std::uint8_t acc = 0;
    for (const auto& k : scalars) acc |= excess(k);
    require(acc == 0, "multi_scalar_mul_secret: a scalar above its bound");
  }
};

// One entry of a backend's table: a plain function pointer that has to be given, so that a
// table which leaves an operation out does not compile.
template <class Signature> class Operation;
template <class R, class... Args>
class Operation<R(Args...)> {
 public:
  constexpr Operation(R (*function)(Args...)) : function_(function) {}
  Operation(std::nullptr_t) = delete;
  R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }

 private:
  R (*function_)(Args...);
};

// What a backend provides for one curve: the operations below, each as the public function
// of that name describes it. The fixed-base entries make and read the backend's own
// precomputation for a FixedBaseTable, the secret-sum ones for a MultiScalarTable; only the
// backend that made a table reads it.
template <class C>
struct CurveOperations {
  using Point = CurvePoint<C>;
  using Scalar = CurveScalar<C>;
  using Points = std::span<const Point>;
  using Scalars = std::span<const Scalar>;
  using Out = std::span<Point>;
  using Bytes = std::array<std::uint8_t, C::width>;

  Operation<Point(const Point&, const Point&)> point_add;
  Operation<Point(const Point&)> point_negate;
  Operation<Point(const Point&, const Scalar&)> point_mul;
  Operation<Point(const Scalar&)> generator_mul;
  Operation<Point()> generator;
  Operation<Point(Points, Scalars, const BatchProgress&)> multi_scalar_mul;
  Operation<Point(Points, Scalars, const BatchProgress&)> multi_scalar_mul_secret;
  Operation<void(Scalars, Out, const BatchProgress&)> generator_mul_batch;
  Operation<std::shared_ptr<const void>(const Point&)> fixed_base_precompute;
  Operation<Point(const FixedBaseTable<C>&, const Scalar&)> fixed_base_mul;
  Operation<void(const FixedBaseTable<C>&, Scalars, Out, const BatchProgress&)> fixed_base_mul_batch;
  Operation<std::shared_ptr<const void>(Points, std::size_t)> secret_sum_precompute;
  Operation<Point(const MultiScalarTable<C>&, Points, Scalars, const BatchProgress&)> secret_sum_with_table;
  // Either of the two above (with the table where one is given) for scalars within the bound.
  Operation<Point(const MultiScalarTable<C>*, Points, Scalars, ScalarBound, const BatchProgress&)> bounded_secret_sum;
  // multi_scalar_mul over a MultiScalarTable's points.
  Operation<Point(const MultiScalarTable<C>&, Points, Scalars, const BatchProgress&)> public_sum_with_table;
  Operation<void(Points, Points, Out, const BatchProgress&)> point_add_batch;
  Operation<std::optional<Point>(std::span<const std::uint8_t>)> point_from_sec1;
  Operation<void(std::span<const CompressedEncoding<C>>, std::span<std::optional<Point>>)> point_from_sec1_batch;
  Operation<std::optional<Scalar>(std::span<const std::uint8_t, C::width>)> scalar_from_be_bytes;
  Operation<Scalar(std::uint64_t)> scalar_from_u64;
  Operation<Scalar(const Scalar&, const Scalar&)> scalar_add;
  Operation<Scalar(const Scalar&, const Scalar&)> scalar_sub;
  Operation<Scalar(const Scalar&, const Scalar&)> scalar_mul_mod_n;
  Operation<Scalar(const Scalar&)> scalar_negate;
  Operation<Scalar(const Scalar&)> scalar_inverse;
  Operation<bool(const Scalar&)> scalar_is_zero;
  Operation<const Bytes&()> group_order;
  Operation<const Bytes&()> field_prime;
};

// The active backend's table of each curve (dispatch.cpp); set_backend swaps it.
template <class C>
struct ActiveOperations {
  static std::atomic<const CurveOperations<C>*> table;
};
#define KORVEL_DECLARE_ACTIVE_OPERATIONS(C) extern template struct ActiveOperations<C>;
KORVEL_FOR_EACH_CURVE(KORVEL_DECLARE_ACTIVE_OPERATIONS)
#undef KORVEL_DECLARE_ACTIVE_OPERATIONS

template <class C>
const CurveOperations<C>& active_operations() {
  return *ActiveOperations<C>::table.load(std::memory_order_relaxed);
}

// Points.
template <class C>
CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b) {
  return active_operations<C>().point_add(a, b);
}
template <class C>
CurvePoint<C> point_negate(const CurvePoint<C>& a) {
  return active_operations<C>().point_negate(a);
}
template <class C>
CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k) {
  return active_operations<C>().point_mul(p, k);
}
template <class C>
CurvePoint<C> generator_mul(const CurveScalar<C>& k) {
  return active_operations<C>().generator_mul(k);
}
template <class C>
CurvePoint<C> generator() {
  return active_operations<C>().generator();
}
// Σ k_i·P_i over equally long lists; the identity for empty lists. Public data,
// variable-time.
template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress = {}) {
  return active_operations<C>().multi_scalar_mul(points, scalars, progress);
}

// SEC 1 decoding of a framed encoding (the caller has checked the tag and the length):
// tags 0x00, 0x02, 0x03, 0x04 and 0x05 (x only: the even root on secp256k1, the smaller of
// y and p - y on the NIST curves). Empty when a coordinate is not below p, the right-hand
// side has no root, or the uncompressed point is not on the curve.
template <class C>
std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes) {
  return active_operations<C>().point_from_sec1(bytes);
}
// out[i] = point_from_sec1(encodings[i]) for compressed encodings, on the calling thread
// (callers with many spread their own blocks over the pool); the backend may take the square
// roots together. Another tag, or lists of different lengths, raise InternalFault.
template <class C>
void point_from_sec1_batch(std::span<const CompressedEncoding<C>> encodings,
                           std::span<std::optional<CurvePoint<C>>> out) {
  active_operations<C>().point_from_sec1_batch(encodings, out);
}

// Scalars modulo n.
template <class C>
std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes) {
  return active_operations<C>().scalar_from_be_bytes(bytes);
}
template <class C>
CurveScalar<C> scalar_from_u64(std::uint64_t v) {
  return active_operations<C>().scalar_from_u64(v);
}
template <class C>
CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return active_operations<C>().scalar_add(a, b);
}
template <class C>
CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return active_operations<C>().scalar_sub(a, b);
}
template <class C>
CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return active_operations<C>().scalar_mul_mod_n(a, b);
}
template <class C>
CurveScalar<C> scalar_negate(const CurveScalar<C>& a) {
  return active_operations<C>().scalar_negate(a);
}
template <class C>
CurveScalar<C> scalar_inverse(const CurveScalar<C>& a) {  // a != 0
  return active_operations<C>().scalar_inverse(a);
}
template <class C>
bool scalar_is_zero(const CurveScalar<C>& a) {
  return active_operations<C>().scalar_is_zero(a);
}

// The order n and the field prime p, big-endian at the curve width.
template <class C>
const std::array<std::uint8_t, C::width>& group_order() {
  return active_operations<C>().group_order();
}
template <class C>
const std::array<std::uint8_t, C::width>& field_prime() {
  return active_operations<C>().field_prime();
}

// Batch operations. Each runs on the data-parallel work pool and gives exactly what the
// single operations give, element by element, whatever the number of threads. Lists are
// equally long (InternalFault otherwise).

// out[i] = k[i]·G, constant-time in every k[i]; the results are normalised together.
template <class C>
void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                         const BatchProgress& progress = {}) {
  active_operations<C>().generator_mul_batch(k, out, progress);
}

// The multiples of one point P that many multiplications k·P share (the election key of a
// mix): made once by one backend (the active one, unless another is named), then read-only
// and shareable by any number of threads. Whatever the backend precomputed is opaque here;
// the multiplications on the table always run on the backend that made it.
template <class C>
class FixedBaseTable {
 public:
  explicit FixedBaseTable(const CurvePoint<C>& base) : FixedBaseTable(active_operations<C>(), base) {}
  FixedBaseTable(const CurveOperations<C>& backend, const CurvePoint<C>& base)
      : backend_(&backend), base_(base), precomputed_(backend.fixed_base_precompute(base)) {}

  const CurvePoint<C>& base() const { return base_; }
  const CurveOperations<C>& backend() const { return *backend_; }
  // The backend's own data for the base (none where it precomputes nothing).
  const void* precomputed() const { return precomputed_.get(); }

 private:
  const CurveOperations<C>* backend_;
  CurvePoint<C> base_;
  std::shared_ptr<const void> precomputed_;
};

// k·P for the table's P, constant-time in k.
template <class C>
CurvePoint<C> point_mul(const FixedBaseTable<C>& table, const CurveScalar<C>& k) {
  return table.backend().fixed_base_mul(table, k);
}
// out[i] = k[i]·P, constant-time in every k[i]; the results are normalised together.
template <class C>
void point_mul_batch(const FixedBaseTable<C>& table, std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress = {}) {
  table.backend().fixed_base_mul_batch(table, k, out, progress);
}

// out[i] = a[i] + b[i]; the results are normalised together. Constant-time in the
// coordinates, and the working lists, which tell which a[i] met which b[i], are wiped (in a
// mix only the sums are public).
template <class C>
void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress = {}) {
  active_operations<C>().point_add_batch(a, b, out, progress);
}

// Σ k_i·P_i constant-time in every k_i (the points are public: which of them is the identity
// may show in the timing). Straus with fixed windows, several times slower per term than
// multi_scalar_mul on large sums.
template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      const BatchProgress& progress = {}) {
  return active_operations<C>().multi_scalar_mul_secret(points, scalars, progress);
}
// The same for scalars within a public bound, for less work where the bound is short; a scalar
// above it is a broken invariant (InternalFault).
template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      ScalarBound bound, const BatchProgress& progress = {}) {
  return active_operations<C>().bounded_secret_sum(nullptr, points, scalars, bound, progress);
}

// What many constant-time sums over one list of public points share (the generators of a
// mix's commitment key): made once by one backend (the active one, unless another is named),
// for at most max_points of the points (the backend may keep fewer, within a memory bound of
// its own), then read-only and shareable by any number of threads.
template <class C>
class MultiScalarTable {
 public:
  explicit MultiScalarTable(std::span<const CurvePoint<C>> points, std::size_t max_points = SIZE_MAX)
      : MultiScalarTable(active_operations<C>(), points, max_points) {}
  MultiScalarTable(const CurveOperations<C>& backend, std::span<const CurvePoint<C>> points,
                   std::size_t max_points = SIZE_MAX)
      : backend_(&backend), precomputed_(backend.secret_sum_precompute(points, max_points)) {}

  const CurveOperations<C>& backend() const { return *backend_; }
  // The backend's own data for the points (none where it precomputes nothing).
  const void* precomputed() const { return precomputed_.get(); }

 private:
  const CurveOperations<C>* backend_;
  std::shared_ptr<const void> precomputed_;
};

// multi_scalar_mul_secret over points that begin the list the table was made from (checked:
// InternalFault where they differ), on the backend that made the table.
template <class C>
CurvePoint<C> multi_scalar_mul_secret(const MultiScalarTable<C>& table, std::span<const CurvePoint<C>> points,
                                      std::span<const CurveScalar<C>> scalars, const BatchProgress& progress = {}) {
  return table.backend().secret_sum_with_table(table, points, scalars, progress);
}
// And for scalars within a public bound.
template <class C>
CurvePoint<C> multi_scalar_mul_secret(const MultiScalarTable<C>& table, std::span<const CurvePoint<C>> points,
                                      std::span<const CurveScalar<C>> scalars, ScalarBound bound,
                                      const BatchProgress& progress = {}) {
  return table.backend().bounded_secret_sum(&table, points, scalars, bound, progress);
}
// multi_scalar_mul (public data) over points that begin the table's list, on the backend that
// made the table, by whichever of its sums is faster there: the constant-time one over the
// table's multiples where it beats the bucket method (and then checks the points as above).
template <class C>
CurvePoint<C> multi_scalar_mul(const MultiScalarTable<C>& table, std::span<const CurvePoint<C>> points,
                               std::span<const CurveScalar<C>> scalars, const BatchProgress& progress = {}) {
  return table.backend().public_sum_with_table(table, points, scalars, progress);
}

}  // namespace korvel::crypto
