#pragma once
// The two implementations behind arithmetic.hpp, each a table of the same operations per
// curve with the same contract. Only the backend switch (dispatch.cpp), the tests and the
// benchmarks name them.
#include "crypto/group/arithmetic.hpp"

namespace korvel::crypto::scalar_bytes {

// The two scalar operations that need only the value's bytes, alike in both backends.
template <class C>
CurveScalar<C> from_u64(std::uint64_t v) {
  CurveScalar<C> out;
  for (std::size_t i = 0; i < 8; ++i) out.be[C::width - 1 - i] = static_cast<std::uint8_t>(v >> (8 * i));
  return out;  // every order here is far above 2^64
}

// Constant-time in the value.
template <class C>
bool is_zero(const CurveScalar<C>& a) {
  std::uint8_t acc = 0;
  for (std::uint8_t b : a.be) acc |= b;
  return acc == 0;
}

}  // namespace korvel::crypto::scalar_bytes

namespace korvel::crypto::sec1 {

// What both backends' batch decodes check before they decode anything.
template <class C>
void require_compressed(std::span<const CompressedEncoding<C>> encodings, std::size_t results) {
  require(encodings.size() == results, "point_from_sec1_batch: lists of different lengths");
  for (const auto& e : encodings)
    require(e[0] == 0x02 || e[0] == 0x03 || e[0] == 0x05, "point_from_sec1_batch: not a compressed encoding");
}

}  // namespace korvel::crypto::sec1

namespace korvel::crypto::openssl_backend {

// OpenSSL throughout: the reference.
template <class C>
struct Tables {
  static const CurveOperations<C> operations;
};

// OpenSSL's variable-base multiplication, which the fast backend's table takes where it is
// faster.
template <class C> CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k);

}  // namespace korvel::crypto::openssl_backend

namespace korvel::crypto::fast_backend {

template <class C>
struct Tables {
  // The default: our own arithmetic, and OpenSSL's where that is faster.
  static const CurveOperations<C> operations;
  // Our own arithmetic on every operation, which the tests and the benchmarks set against
  // OpenSSL.
  static const CurveOperations<C> own_operations;
};

}  // namespace korvel::crypto::fast_backend

namespace korvel::crypto {
#define KORVEL_DECLARE_BACKEND_TABLES(C)             \
  extern template struct openssl_backend::Tables<C>; \
  extern template struct fast_backend::Tables<C>;
KORVEL_FOR_EACH_CURVE(KORVEL_DECLARE_BACKEND_TABLES)
#undef KORVEL_DECLARE_BACKEND_TABLES
}  // namespace korvel::crypto
