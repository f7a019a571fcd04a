#pragma once
// The two implementations behind arithmetic.hpp, each with the same operations and the same
// contract. Only the dispatch layer (dispatch.cpp), the tests and the benchmarks name them.
#include "crypto/group/arithmetic.hpp"

// One list of operations for both backends, so that neither can miss one.
#define KORVEL_BACKEND_OPERATIONS                                                                                     \
  template <class C> CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b);                         \
  template <class C> CurvePoint<C> point_negate(const CurvePoint<C>& a);                                              \
  template <class C> CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k);                        \
  template <class C> CurvePoint<C> generator_mul(const CurveScalar<C>& k);                                            \
  template <class C> CurvePoint<C> generator();                                                                       \
  template <class C>                                                                                                  \
  CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,      \
                                 const BatchProgress& progress);                                                      \
  template <class C>                                                                                                  \
  CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points,                                        \
                                        std::span<const CurveScalar<C>> scalars, const BatchProgress& progress);      \
  template <class C>                                                                                                  \
  void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,                           \
                           const BatchProgress& progress);                                                            \
  template <class C>                                                                                                  \
  void point_mul_batch(const CurvePoint<C>& base, std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,    \
                       const BatchProgress& progress);                                                                \
  template <class C>                                                                                                  \
  void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b,                            \
                       std::span<CurvePoint<C>> out, const BatchProgress& progress);                                  \
  template <class C> std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes);               \
  template <class C>                                                                                                  \
  std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes);                  \
  template <class C> CurveScalar<C> scalar_from_u64(std::uint64_t v);                                                 \
  template <class C> CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b);                     \
  template <class C> CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b);                     \
  template <class C> CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b);               \
  template <class C> CurveScalar<C> scalar_negate(const CurveScalar<C>& a);                                           \
  template <class C> CurveScalar<C> scalar_inverse(const CurveScalar<C>& a);                                          \
  template <class C> bool scalar_is_zero(const CurveScalar<C>& a);                                                    \
  template <class C> const std::array<std::uint8_t, C::width>& group_order();                                         \
  template <class C> const std::array<std::uint8_t, C::width>& field_prime();

namespace korvel::crypto::openssl_backend {
KORVEL_BACKEND_OPERATIONS
}  // namespace korvel::crypto::openssl_backend

namespace korvel::crypto::fast_backend {
KORVEL_BACKEND_OPERATIONS

// The fast backend's side of FixedBaseTable: the multiples of a point other than the identity,
// and the multiplications that read them (constant-time in the scalars).
template <class C> std::shared_ptr<const fast::MultiplesTable<C>> make_multiples(const CurvePoint<C>& base);
template <class C> CurvePoint<C> table_mul(const fast::MultiplesTable<C>& table, const CurveScalar<C>& k);
template <class C>
void table_mul_batch(const fast::MultiplesTable<C>& table, std::span<const CurveScalar<C>> k,
                     std::span<CurvePoint<C>> out, const BatchProgress& progress);
}  // namespace korvel::crypto::fast_backend

#undef KORVEL_BACKEND_OPERATIONS
