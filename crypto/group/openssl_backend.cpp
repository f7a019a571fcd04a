// The reference backend: OpenSSL 3 EC_GROUP / EC_POINT / BIGNUM for all four curves.
// Every status OpenSSL returns is checked; a failure where none is expected is an
// InternalFault. Expected failures (a point not on the curve) clear the thread's error queue.
// The batch forms are the single operations on the work pool; OpenSSL's multiplication is
// constant-time, so every form here is.
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <memory>

#include "crypto/group/backends.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto::openssl_backend {
namespace {

// The deleters clear the memory before freeing it, because the same Bn type holds secret scalars
// as well as public coordinates.
struct BnFree { void operator()(BIGNUM* b) const { BN_clear_free(b); } };
struct PointFree { void operator()(EC_POINT* p) const { EC_POINT_clear_free(p); } };
struct CtxFree { void operator()(BN_CTX* c) const { BN_CTX_free(c); } };
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Point = std::unique_ptr<EC_POINT, PointFree>;

// Success is exactly 1. A comparison can be passed too, as true converts to 1; the calls that
// return a length rely on this. The error queue is emptied before the throw so that a later call
// on this thread does not find stale entries.
void check(int status, const char* what) {
  if (status != 1) {
    ERR_clear_error();
    throw InternalFault(what);
  }
}
// Hands the pointer back unchanged, so an allocation can be checked and wrapped in its owner in
// one expression.
template <class T>
T* check_ptr(T* p, const char* what) {
  if (p == nullptr) {
    ERR_clear_error();
    throw InternalFault(what);
  }
  return p;
}

// A BN_CTX must not be used by two threads at once, so each pool thread makes its own on first use
// and keeps it until the thread ends. Reusing it spares an allocation per operation.
BN_CTX* thread_ctx() {
  thread_local std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  return check_ptr(ctx.get(), "BN_CTX_new failed");
}

Bn new_bn() { return Bn(check_ptr(BN_new(), "BN_new failed")); }

// Declared without a body: a curve has to get its own specialization before Group can be built for
// it.
template <class C> constexpr int nid();
template <> constexpr int nid<Secp256k1>() { return NID_secp256k1; }
template <> constexpr int nid<P256>() { return NID_X9_62_prime256v1; }
template <> constexpr int nid<P384>() { return NID_secp384r1; }
template <> constexpr int nid<P521>() { return NID_secp521r1; }

// The curve's group and constants, made once and then only read.
template <class C>
struct Group {
  // A plain pointer, since get() makes a single instance per curve and that one serves until the
  // process ends.
  EC_GROUP* group;
  Bn p, a, b, n;
  // Big-endian and padded to the full width, so comparing bytes from the left is the same as
  // comparing the numbers.
  std::array<std::uint8_t, C::width> p_bytes{}, n_bytes{};

  Group() : group(check_ptr(EC_GROUP_new_by_curve_name(nid<C>()), "EC_GROUP_new_by_curve_name failed")),
            p(new_bn()), a(new_bn()), b(new_bn()), n(new_bn()) {
    check(EC_GROUP_get_curve(group, p.get(), a.get(), b.get(), thread_ctx()), "EC_GROUP_get_curve failed");
    check(EC_GROUP_get_order(group, n.get(), thread_ctx()), "EC_GROUP_get_order failed");
    // BN_bn2binpad returns the length written, or −1 when the number does not fit, so the result
    // is compared with the width before check() sees it.
    check(BN_bn2binpad(p.get(), p_bytes.data(), C::width) == static_cast<int>(C::width), "BN_bn2binpad failed");
    check(BN_bn2binpad(n.get(), n_bytes.data(), C::width) == static_cast<int>(C::width), "BN_bn2binpad failed");
  }
  // The language guarantees that one thread runs the constructor while others wait. If it throws,
  // the next call tries again.
  static const Group& get() {
    static const Group instance;
    return instance;
  }
};

template <class C>
Bn bn_from(const std::array<std::uint8_t, C::width>& bytes) {
  Bn out(check_ptr(BN_bin2bn(bytes.data(), C::width, nullptr), "BN_bin2bn failed"));
  return out;
}

// Leading zeros are kept: at width 32 the number 1 becomes 31 zero bytes and 0x01. A number too
// long for the width is an InternalFault.
template <class C>
void bn_to(const BIGNUM* v, std::array<std::uint8_t, C::width>& out) {
  check(BN_bn2binpad(v, out.data(), C::width) == static_cast<int>(C::width), "BN_bn2binpad failed");
}

template <class C>
Point new_point() {
  return Point(check_ptr(EC_POINT_new(Group<C>::get().group), "EC_POINT_new failed"));
}

// Precondition: the coordinates belong to a point of the curve. Decoding has already settled that
// for points from outside, so a refusal here throws, unlike in point_from_sec1.
template <class C>
Point to_ec(const CurvePoint<C>& p) {
  const auto& g = Group<C>::get();
  Point out = new_point<C>();
  if (p.infinity) {
    check(EC_POINT_set_to_infinity(g.group, out.get()), "EC_POINT_set_to_infinity failed");
    return out;
  }
  Bn x = bn_from<C>(p.x), y = bn_from<C>(p.y);
  // OpenSSL tests the curve equation in this call, so a corrupted point stops here and does not
  // enter the arithmetic.
  check(EC_POINT_set_affine_coordinates(g.group, out.get(), x.get(), y.get(), thread_ctx()),
        "point is not on the curve");
  return out;
}

template <class C>
CurvePoint<C> from_ec(const EC_POINT* p) {
  const auto& g = Group<C>::get();
  CurvePoint<C> out;
  // The identity has no affine coordinates and the getter below would fail on it. A default
  // CurvePoint already is the identity, which is why `infinity` is cleared only after both
  // coordinates are written.
  if (EC_POINT_is_at_infinity(g.group, p) == 1) return out;
  Bn x = new_bn(), y = new_bn();
  check(EC_POINT_get_affine_coordinates(g.group, p, x.get(), y.get(), thread_ctx()),
        "EC_POINT_get_affine_coordinates failed");
  bn_to<C>(x.get(), out.x);
  bn_to<C>(y.get(), out.y);
  out.infinity = false;
  return out;
}

// The flag asks the BIGNUM routines for their constant-time variants where they have them. It
// belongs to this one BIGNUM, so scalars that go into a multiplication are converted here and not
// with bn_from alone.
template <class C>
Bn secret_bn(const CurveScalar<C>& k) {
  Bn out = bn_from<C>(k.be);
  BN_set_flags(out.get(), BN_FLG_CONSTTIME);
  return out;
}

template <class C>
CurveScalar<C> scalar_of(const BIGNUM* v) {
  CurveScalar<C> out;
  bn_to<C>(v, out.be);
  return out;
}

// `done` is the size of one finished piece, not a running total. Pool threads may call this at the
// same time, so the callback must allow concurrent calls and do its own adding up.
void report(const BatchProgress& progress, std::size_t done) {
  if (progress && done > 0) progress(done);
}

// out[i] = op(i) on the pool.
template <class C, class Op>
void for_each_output(std::span<CurvePoint<C>> out, const BatchProgress& progress, Op op) {
  using Range = tbb::blocked_range<std::size_t>;
  // A range is split only while it is longer than 64: 100 items can become 50 and 50, which are
  // not split further. Pieces write to separate slots of `out`, so no lock is needed. An exception
  // from op ends the loop and reaches the caller.
  tbb::parallel_for(Range(0, out.size(), 64), [&](const Range& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i) out[i] = op(i);
    report(progress, range.size());
  });
}

// `op` is one of BN_mod_add, BN_mod_sub and BN_mod_mul, which share one signature. Their results
// lie in [0, n), so scalar_of always has room for them.
template <class C, class Op>
CurveScalar<C> mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b, Op op, const char* what) {
  const auto& g = Group<C>::get();
  Bn x = bn_from<C>(a.be), y = bn_from<C>(b.be), r = new_bn();
  check(op(r.get(), x.get(), y.get(), g.n.get(), thread_ctx()), what);
  return scalar_of<C>(r.get());
}

}  // namespace

template <class C>
CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b) {
  // The identity is answered without OpenSSL, which makes the first step of a sum started from the
  // identity a plain copy. Equal and opposite points need no case of their own: EC_POINT_add
  // handles both.
  if (a.infinity) return b;
  if (b.infinity) return a;
  Point pa = to_ec(a), pb = to_ec(b), r = new_point<C>();
  check(EC_POINT_add(Group<C>::get().group, r.get(), pa.get(), pb.get(), thread_ctx()), "EC_POINT_add failed");
  return from_ec<C>(r.get());
}

template <class C>
CurvePoint<C> point_negate(const CurvePoint<C>& a) {
  // The identity needs no special case; it passes through to_ec and from_ec and is its own
  // negative.
  Point p = to_ec(a);
  check(EC_POINT_invert(Group<C>::get().group, p.get(), thread_ctx()), "EC_POINT_invert failed");
  return from_ec<C>(p.get());
}

template <class C>
CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k) {
  if (p.infinity) return p;
  Point base = to_ec(p), r = new_point<C>();
  Bn e = secret_bn(k);
  // EC_POINT_mul computes n·G + m·Q. The null third argument drops the generator term and leaves
  // k·P; k = 0 gives the identity.
  check(EC_POINT_mul(Group<C>::get().group, r.get(), nullptr, base.get(), e.get(), thread_ctx()), "EC_POINT_mul failed");
  return from_ec<C>(r.get());
}

template <class C>
CurvePoint<C> generator_mul(const CurveScalar<C>& k) {
  Point r = new_point<C>();
  Bn e = secret_bn(k);
  // Here the scalar takes the generator's place and the other term is null, so OpenSSL can use
  // what it has prepared for G.
  check(EC_POINT_mul(Group<C>::get().group, r.get(), e.get(), nullptr, nullptr, thread_ctx()), "EC_POINT_mul failed");
  return from_ec<C>(r.get());
}

template <class C>
CurvePoint<C> generator() {
  // The pointer from EC_GROUP_get0_generator still belongs to the group; from_ec copies the
  // coordinates out, once per curve.
  static const CurvePoint<C> g = from_ec<C>(EC_GROUP_get0_generator(Group<C>::get().group));
  return g;
}

template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress) {
  require(points.size() == scalars.size(), "multi_scalar_mul: lists of different lengths");
  // Point addition is exact, so the sum does not depend on how the pool splits it.
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, points.size(), 64), CurvePoint<C>::identity(),
      [&](const tbb::blocked_range<std::size_t>& range, CurvePoint<C> acc) {
        // `acc` may already hold the sum of an earlier range, so the loop adds to it and must not
        // start afresh. The qualified names switch off argument-dependent lookup, which would also
        // search korvel::crypto, the namespace of CurvePoint. With no points at all the result is
        // the identity.
        for (std::size_t i = range.begin(); i != range.end(); ++i)
          acc = openssl_backend::point_add(acc, openssl_backend::point_mul(points[i], scalars[i]));
        report(progress, range.size());
        return acc;
      },
      [](const CurvePoint<C>& a, const CurvePoint<C>& b) { return openssl_backend::point_add(a, b); });
}

template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      const BatchProgress& progress) {
  // The public form already multiplies each point with secret_bn's flagged scalar, so the same
  // code serves secret scalars.
  return openssl_backend::multi_scalar_mul(points, scalars, progress);
}

template <class C>
void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                         const BatchProgress& progress) {
  require(k.size() == out.size(), "batch: lists of different lengths");
  for_each_output<C>(out, progress, [&](std::size_t i) { return openssl_backend::generator_mul(k[i]); });
}

// Nothing to precompute: a fixed-base table here is its base.
template <class C>
std::shared_ptr<const void> fixed_base_precompute(const CurvePoint<C>&) {
  return nullptr;
}

template <class C>
CurvePoint<C> fixed_base_mul(const FixedBaseTable<C>& table, const CurveScalar<C>& k) {
  // Only the base is read from the table; the null pointer from fixed_base_precompute is not
  // touched.
  return openssl_backend::point_mul(table.base(), k);
}

template <class C>
void fixed_base_mul_batch(const FixedBaseTable<C>& table, std::span<const CurveScalar<C>> k,
                          std::span<CurvePoint<C>> out, const BatchProgress& progress) {
  require(k.size() == out.size(), "batch: lists of different lengths");
  for_each_output<C>(out, progress, [&](std::size_t i) { return openssl_backend::point_mul(table.base(), k[i]); });
}

// Nothing to precompute either for the sums over fixed points.
template <class C>
std::shared_ptr<const void> secret_sum_precompute(std::span<const CurvePoint<C>>, std::size_t) {
  return nullptr;
}

template <class C>
CurvePoint<C> secret_sum_with_table(const MultiScalarTable<C>&, std::span<const CurvePoint<C>> points,
                                    std::span<const CurveScalar<C>> scalars, const BatchProgress& progress) {
  // The table is ignored and the sum is taken over `points`, so these must be the actual points
  // and not just a match in number.
  return openssl_backend::multi_scalar_mul_secret(points, scalars, progress);
}

// The bound only saves work in the fast backend; here it is checked and the sum is the usual one.
template <class C>
CurvePoint<C> bounded_secret_sum(const MultiScalarTable<C>*, std::span<const CurvePoint<C>> points,
                                 std::span<const CurveScalar<C>> scalars, ScalarBound bound,
                                 const BatchProgress& progress) {
  // The table parameter is unnamed and unread, so a null pointer changes nothing here.
  bound.require_holds(scalars);
  return openssl_backend::multi_scalar_mul_secret(points, scalars, progress);
}

template <class C>
CurvePoint<C> public_sum_with_table(const MultiScalarTable<C>&, std::span<const CurvePoint<C>> points,
                                    std::span<const CurveScalar<C>> scalars, const BatchProgress& progress) {
  return openssl_backend::multi_scalar_mul(points, scalars, progress);
}

template <class C>
void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress) {
  require(a.size() == b.size() && a.size() == out.size(), "point_add_batch: lists of different lengths");
  // Each slot is computed from a[i] and b[i] before it is written, so `out` may be the same list
  // as `a` or `b`.
  for_each_output<C>(out, progress, [&](std::size_t i) { return openssl_backend::point_add(a[i], b[i]); });
}

// Two kinds of failure are kept apart: a wrong length or tag goes to require(), while a
// well-framed encoding that names no point gives an empty result.
template <class C>
std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t w = C::width;
  const auto& g = Group<C>::get();
  require(!bytes.empty(), "point_from_sec1: empty encoding");
  const std::uint8_t tag = bytes[0];
  if (tag == 0x00) {
    require(bytes.size() == 1, "point_from_sec1: bad framing");
    return CurvePoint<C>::identity();
  }
  std::array<std::uint8_t, w> xb{};
  require(bytes.size() >= 1 + w, "point_from_sec1: bad framing");
  std::copy_n(bytes.begin() + 1, w, xb.begin());
  Bn x = bn_from<C>(xb);
  // A coordinate of p or more is refused, not reduced; otherwise x and x + p could both stand for
  // the same point.
  if (BN_cmp(x.get(), g.p.get()) >= 0) return std::nullopt;
  Point pt = new_point<C>();
  if (tag == 0x04) {
    require(bytes.size() == 1 + 2 * w, "point_from_sec1: bad framing");
    std::array<std::uint8_t, w> yb{};
    std::copy_n(bytes.begin() + 1 + w, w, yb.begin());
    Bn y = bn_from<C>(yb);
    if (BN_cmp(y.get(), g.p.get()) >= 0) return std::nullopt;
    // A point off the curve is an expected answer here, so the status is tested directly instead
    // of through check(), and the error queue is emptied.
    if (EC_POINT_set_affine_coordinates(g.group, pt.get(), x.get(), y.get(), thread_ctx()) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    return from_ec<C>(pt.get());
  }
  require(bytes.size() == 1 + w && (tag == 0x02 || tag == 0x03 || tag == 0x05), "point_from_sec1: bad framing");
  // Tags 0x02 and 0x05 both ask for the even root; for 0x05 on the NIST curves it is only a
  // starting point, corrected below.
  const int odd = tag == 0x03 ? 1 : 0;
  // Fails when the curve equation has no root y for this x.
  if (EC_POINT_set_compressed_coordinates(g.group, pt.get(), x.get(), odd, thread_ctx()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  CurvePoint<C> out = from_ec<C>(pt.get());
  if (tag == 0x05 && C::nist) {
    // Compact form on the NIST curves: the smaller of the two roots.
    Bn y = bn_from<C>(out.y), neg = new_bn();
    // y is below p, so p − y is not negative. With small numbers, p = 23 and the even root 16 give
    // 7, which is smaller and replaces it. On the other curves the even root stays.
    check(BN_sub(neg.get(), g.p.get(), y.get()), "BN_sub failed");
    if (BN_cmp(neg.get(), y.get()) < 0) bn_to<C>(neg.get(), out.y);
  }
  return out;
}

template <class C>
void point_from_sec1_batch(std::span<const CompressedEncoding<C>> encodings,
                           std::span<std::optional<CurvePoint<C>>> out) {
  sec1::require_compressed<C>(encodings, out.size());
  // Runs in order on the calling thread. An x without a point empties its own slot and the loop
  // goes on.
  for (std::size_t i = 0; i < encodings.size(); ++i) out[i] = openssl_backend::point_from_sec1<C>(encodings[i]);
}

template <class C>
std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes) {
  const auto& n = Group<C>::get().n_bytes;
  // Both sides have the same width and are big-endian, so lexicographic order is numeric order.
  // Zero and n − 1 pass; n itself does not.
  if (!std::lexicographical_compare(bytes.begin(), bytes.end(), n.begin(), n.end())) return std::nullopt;
  CurveScalar<C> out;
  std::copy(bytes.begin(), bytes.end(), out.be.begin());
  return out;
}

template <class C>
CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return mod_n(a, b, BN_mod_add, "BN_mod_add failed");
}

template <class C>
CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  // The result wraps into [0, n): 3 − 5 gives n − 2.
  return mod_n(a, b, BN_mod_sub, "BN_mod_sub failed");
}

template <class C>
CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return mod_n(a, b, BN_mod_mul, "BN_mod_mul failed");
}

template <class C>
CurveScalar<C> scalar_negate(const CurveScalar<C>& a) {
  // Taken as 0 − a, so the negative of zero comes out as 0 and not as n.
  return openssl_backend::scalar_sub(CurveScalar<C>{}, a);
}

template <class C>
CurveScalar<C> scalar_inverse(const CurveScalar<C>& a) {
  // Zero has no inverse, and without this line it would surface below as an InternalFault. Every
  // other scalar below n has one, since n is prime.
  require(!scalar_bytes::is_zero(a), "scalar_inverse of zero");
  Bn x = bn_from<C>(a.be);
  // With a null first argument BN_mod_inverse allocates the result, and Bn takes ownership of it.
  Bn r(check_ptr(BN_mod_inverse(nullptr, x.get(), Group<C>::get().n.get(), thread_ctx()), "BN_mod_inverse failed"));
  return scalar_of<C>(r.get());
}

template <class C>
const std::array<std::uint8_t, C::width>& group_order() {
  // The reference points into the static Group, so callers may keep it.
  return Group<C>::get().n_bytes;
}

template <class C>
const std::array<std::uint8_t, C::width>& field_prime() {
  return Group<C>::get().p_bytes;
}

// constinit makes the compiler fill this table, so it can be used while other statics are still
// being initialized; the OpenSSL group is built on the first call that needs it. Zero tests and
// conversion from u64 work on the bytes and involve no BIGNUM.
template <class C>
constinit const CurveOperations<C> Tables<C>::operations{
    .point_add = point_add<C>,
    .point_negate = point_negate<C>,
    .point_mul = point_mul<C>,
    .generator_mul = generator_mul<C>,
    .generator = generator<C>,
    .multi_scalar_mul = multi_scalar_mul<C>,
    .multi_scalar_mul_secret = multi_scalar_mul_secret<C>,
    .generator_mul_batch = generator_mul_batch<C>,
    .fixed_base_precompute = fixed_base_precompute<C>,
    .fixed_base_mul = fixed_base_mul<C>,
    .fixed_base_mul_batch = fixed_base_mul_batch<C>,
    .secret_sum_precompute = secret_sum_precompute<C>,
    .secret_sum_with_table = secret_sum_with_table<C>,
    .bounded_secret_sum = bounded_secret_sum<C>,
    .public_sum_with_table = public_sum_with_table<C>,
    .point_add_batch = point_add_batch<C>,
    .point_from_sec1 = point_from_sec1<C>,
    .point_from_sec1_batch = point_from_sec1_batch<C>,
    .scalar_from_be_bytes = scalar_from_be_bytes<C>,
    .scalar_from_u64 = scalar_bytes::from_u64<C>,
    .scalar_add = scalar_add<C>,
    .scalar_sub = scalar_sub<C>,
    .scalar_mul_mod_n = scalar_mul_mod_n<C>,
    .scalar_negate = scalar_negate<C>,
    .scalar_inverse = scalar_inverse<C>,
    .scalar_is_zero = scalar_bytes::is_zero<C>,
    .group_order = group_order<C>,
    .field_prime = field_prime<C>,
};

// The table, and the multiplication that the fast backend's table may take (backends.hpp).
#define KORVEL_INSTANTIATE(C) \
  template struct Tables<C>;  \
  template CurvePoint<C> point_mul<C>(const CurvePoint<C>&, const CurveScalar<C>&);
// Instantiating Tables emits `operations`, and the addresses taken in it bring in the functions
// for each curve.
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::openssl_backend
