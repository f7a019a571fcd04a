// The backend switch: every operation of arithmetic.hpp goes to the backend that is active
// when it is called.
//
// The fast setting takes our own arithmetic except where OpenSSL's code is faster: its
// assembly for P-256 multiplies (k·P, k·G) and adds single points three to four times faster
// than our portable code, and its P-521 variable-base multiplication is slightly faster. The
// batch forms, the tables, the sums, the decoding and the scalars are ours on every curve
// (bench/README.md has the figures).
#include <atomic>
#include <type_traits>

#include "crypto/group/backends.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto {
namespace {

std::atomic<Backend> active{Backend::fast};

}  // namespace

void set_backend(Backend backend) { active.store(backend, std::memory_order_relaxed); }
Backend active_backend() { return active.load(std::memory_order_relaxed); }

template <class C>
struct ReferenceIsFaster {
  static constexpr bool point_mul = std::is_same_v<C, P256> || std::is_same_v<C, P521>;
  static constexpr bool generator_mul = std::is_same_v<C, P256>;
  static constexpr bool point_add = false;  // ours is at least as fast on every curve now
};

#define KORVEL_DISPATCH(CALL) (active_backend() == Backend::fast ? fast_backend::CALL : openssl_backend::CALL)
#define KORVEL_DISPATCH_UNLESS(REFERENCE_IS_FASTER, CALL) \
  (active_backend() == Backend::fast && !(REFERENCE_IS_FASTER) ? fast_backend::CALL : openssl_backend::CALL)

template <class C>
CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b) {
  return KORVEL_DISPATCH_UNLESS(ReferenceIsFaster<C>::point_add, point_add<C>(a, b));
}

template <class C>
CurvePoint<C> point_negate(const CurvePoint<C>& a) {
  return KORVEL_DISPATCH(point_negate<C>(a));
}

template <class C>
CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k) {
  return KORVEL_DISPATCH_UNLESS(ReferenceIsFaster<C>::point_mul, point_mul<C>(p, k));
}

template <class C>
CurvePoint<C> generator_mul(const CurveScalar<C>& k) {
  return KORVEL_DISPATCH_UNLESS(ReferenceIsFaster<C>::generator_mul, generator_mul<C>(k));
}

template <class C>
CurvePoint<C> generator() {
  return KORVEL_DISPATCH(generator<C>());
}

template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars) {
  return KORVEL_DISPATCH(multi_scalar_mul<C>(points, scalars, BatchProgress{}));
}

template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress) {
  return KORVEL_DISPATCH(multi_scalar_mul<C>(points, scalars, progress));
}

template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      const BatchProgress& progress) {
  return KORVEL_DISPATCH(multi_scalar_mul_secret<C>(points, scalars, progress));
}

template <class C>
void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                         const BatchProgress& progress) {
  KORVEL_DISPATCH_UNLESS(ReferenceIsFaster<C>::generator_mul, generator_mul_batch<C>(k, out, progress));
}

template <class C>
FixedBaseTable<C>::FixedBaseTable(const CurvePoint<C>& base) : base_(base) {
  if (active_backend() == Backend::fast && !base.infinity) multiples_ = fast_backend::make_multiples<C>(base);
}

template <class C>
CurvePoint<C> point_mul(const FixedBaseTable<C>& table, const CurveScalar<C>& k) {
  if (table.multiples() != nullptr) return fast_backend::table_mul<C>(*table.multiples(), k);
  return point_mul(table.base(), k);
}

template <class C>
void point_mul_batch(const FixedBaseTable<C>& table, std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress) {
  if (table.multiples() != nullptr) return fast_backend::table_mul_batch<C>(*table.multiples(), k, out, progress);
  KORVEL_DISPATCH_UNLESS(ReferenceIsFaster<C>::point_mul, point_mul_batch<C>(table.base(), k, out, progress));
}

template <class C>
void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress) {
  KORVEL_DISPATCH(point_add_batch<C>(a, b, out, progress));
}

template <class C>
std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes) {
  return KORVEL_DISPATCH(point_from_sec1<C>(bytes));
}

template <class C>
std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes) {
  return KORVEL_DISPATCH(scalar_from_be_bytes<C>(bytes));
}

template <class C>
CurveScalar<C> scalar_from_u64(std::uint64_t v) {
  return KORVEL_DISPATCH(scalar_from_u64<C>(v));
}

template <class C>
CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return KORVEL_DISPATCH(scalar_add<C>(a, b));
}

template <class C>
CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return KORVEL_DISPATCH(scalar_sub<C>(a, b));
}

template <class C>
CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return KORVEL_DISPATCH(scalar_mul_mod_n<C>(a, b));
}

template <class C>
CurveScalar<C> scalar_negate(const CurveScalar<C>& a) {
  return KORVEL_DISPATCH(scalar_negate<C>(a));
}

template <class C>
CurveScalar<C> scalar_inverse(const CurveScalar<C>& a) {
  return KORVEL_DISPATCH(scalar_inverse<C>(a));
}

template <class C>
bool scalar_is_zero(const CurveScalar<C>& a) {
  return KORVEL_DISPATCH(scalar_is_zero<C>(a));
}

template <class C>
const std::array<std::uint8_t, C::width>& group_order() {
  return KORVEL_DISPATCH(group_order<C>());
}

template <class C>
const std::array<std::uint8_t, C::width>& field_prime() {
  return KORVEL_DISPATCH(field_prime<C>());
}

#undef KORVEL_DISPATCH
#undef KORVEL_DISPATCH_UNLESS

#define KORVEL_INSTANTIATE(C)                                                                                       \
  template CurvePoint<C> point_add<C>(const CurvePoint<C>&, const CurvePoint<C>&);                                  \
  template CurvePoint<C> point_negate<C>(const CurvePoint<C>&);                                                     \
  template CurvePoint<C> point_mul<C>(const CurvePoint<C>&, const CurveScalar<C>&);                                 \
  template CurvePoint<C> generator_mul<C>(const CurveScalar<C>&);                                                   \
  template CurvePoint<C> generator<C>();                                                                            \
  template CurvePoint<C> multi_scalar_mul<C>(std::span<const CurvePoint<C>>, std::span<const CurveScalar<C>>);      \
  template CurvePoint<C> multi_scalar_mul<C>(std::span<const CurvePoint<C>>, std::span<const CurveScalar<C>>,      \
                                             const BatchProgress&);                                                 \
  template CurvePoint<C> multi_scalar_mul_secret<C>(std::span<const CurvePoint<C>>,                                 \
                                                    std::span<const CurveScalar<C>>, const BatchProgress&);         \
  template void generator_mul_batch<C>(std::span<const CurveScalar<C>>, std::span<CurvePoint<C>>,                  \
                                       const BatchProgress&);                                                       \
  template class FixedBaseTable<C>;                                                                                 \
  template CurvePoint<C> point_mul<C>(const FixedBaseTable<C>&, const CurveScalar<C>&);                             \
  template void point_mul_batch<C>(const FixedBaseTable<C>&, std::span<const CurveScalar<C>>,                      \
                                   std::span<CurvePoint<C>>, const BatchProgress&);                                 \
  template void point_add_batch<C>(std::span<const CurvePoint<C>>, std::span<const CurvePoint<C>>,                  \
                                   std::span<CurvePoint<C>>, const BatchProgress&);                                 \
  template std::optional<CurvePoint<C>> point_from_sec1<C>(std::span<const std::uint8_t>);                          \
  template std::optional<CurveScalar<C>> scalar_from_be_bytes<C>(std::span<const std::uint8_t, C::width>);          \
  template CurveScalar<C> scalar_from_u64<C>(std::uint64_t);                                                        \
  template CurveScalar<C> scalar_add<C>(const CurveScalar<C>&, const CurveScalar<C>&);                              \
  template CurveScalar<C> scalar_sub<C>(const CurveScalar<C>&, const CurveScalar<C>&);                              \
  template CurveScalar<C> scalar_mul_mod_n<C>(const CurveScalar<C>&, const CurveScalar<C>&);                        \
  template CurveScalar<C> scalar_negate<C>(const CurveScalar<C>&);                                                  \
  template CurveScalar<C> scalar_inverse<C>(const CurveScalar<C>&);                                                 \
  template bool scalar_is_zero<C>(const CurveScalar<C>&);                                                           \
  template const std::array<std::uint8_t, C::width>& group_order<C>();                                              \
  template const std::array<std::uint8_t, C::width>& field_prime<C>();
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
