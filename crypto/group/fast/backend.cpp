// The fast backend: the operations of arithmetic.hpp on the field, point, scalar and
// multiplication layers of this directory. Conversions between the library's values and the
// layers' forms happen here, and so do the checks of the values' invariants (a point off the
// curve or an unreduced scalar is an InternalFault, as in the reference backend).
#include <tbb/parallel_for.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "crypto/group/backends.hpp"
#include "crypto/group/fast/lanes/lane_sqrt.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/msm_secret.hpp"
#include "crypto/group/fast/multi_scalar.hpp"
#include "crypto/group/fast/multiplication.hpp"
#include "crypto/support/secret.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto::fast_backend {
namespace {

template <class C>
using Points = fast::Points<C>;
template <class C>
using Field = typename fast::Points<C>::F;
template <class C>
using Scalars = fast::ScalarField<C>;
using fast::Affine;
using fast::Projective;
using fast::Scalar;

constexpr std::size_t kNormalisedBlock = 256;  // results of the batch forms normalised together

template <class T>
void wipe_value(T& v) {
  secure_wipe(&v, sizeof v);
}

void report(const BatchProgress& progress, std::size_t done) {
  if (progress && done > 0) progress(done);
}

// body(begin, end) for consecutive blocks of at most `block` indices, on the pool.
template <class Body>
void for_each_block(std::size_t count, std::size_t block, Body&& body) {
  const std::size_t blocks = (count + block - 1) / block;
  tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) { body(b * block, std::min(count, (b + 1) * block)); });
}

// The coordinates of p and the mask "on the curve" (false for the identity's zeros).
template <class C>
std::uint64_t read_coordinates(const CurvePoint<C>& p, Affine<C>& a) {
  using F = Field<C>;
  return F::from_be(p.x, a.x) & F::from_be(p.y, a.y) & Points<C>::on_curve(a);
}

// The point in projective form, the identity included, constant-time in the coordinates.
template <class C>
Projective<C> to_projective(const CurvePoint<C>& p) {
  Affine<C> a;
  const std::uint64_t valid = read_coordinates(p, a);
  const std::uint64_t identity = fast::mask_of_bit(static_cast<std::uint64_t>(p.infinity));
  require(((valid | identity) & 1) != 0, "point is not on the curve");
  Projective<C> r = Points<C>::from_affine(a);
  Points<C>::select(r, Points<C>::identity(), identity);
  return r;
}

// A point other than the identity in affine form.
template <class C>
Affine<C> to_affine(const CurvePoint<C>& p) {
  Affine<C> a;
  const std::uint64_t valid = read_coordinates(p, a);
  require(!p.infinity && (valid & 1) != 0, "point is not on the curve");
  return a;
}

template <class C>
CurvePoint<C> to_curve_point(const Affine<C>& a, std::uint64_t identity) {
  CurvePoint<C> out;
  Field<C>::to_be(a.x, out.x);
  Field<C>::to_be(a.y, out.y);
  out.infinity = (identity & 1) != 0;
  return out;
}

template <class C>
CurvePoint<C> to_curve_point(const Projective<C>& p) {
  Affine<C> a;
  const std::uint64_t identity = Points<C>::to_affine(p, a);
  return to_curve_point<C>(a, identity);
}

template <class C>
void to_curve_points(std::span<const Projective<C>> in, std::span<CurvePoint<C>> out) {
  SecretVector<Affine<C>> affine(in.size());
  std::vector<std::uint8_t> identity(in.size());
  Points<C>::batch_to_affine(in, affine.span(), identity);
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = to_curve_point<C>(affine[i], fast::mask_of_bit(identity[i]));
}

template <class C>
Scalar<C> to_scalar(const CurveScalar<C>& k) {
  Scalar<C> v;
  const std::uint64_t reduced = Scalars<C>::from_be(k.be, v);
  require((reduced & 1) != 0, "scalar is not reduced");
  return v;
}

template <class C>
CurveScalar<C> to_curve_scalar(const Scalar<C>& v) {
  CurveScalar<C> out;
  Scalars<C>::to_be(v, out.be);
  return out;
}

// A scalar operation on secret values: the limb copies are wiped.
template <class C, class Op>
CurveScalar<C> scalar_op(const CurveScalar<C>& a, const CurveScalar<C>& b, Op op) {
  Scalar<C> x = to_scalar(a), y = to_scalar(b);
  Scalar<C> r = op(x, y);
  const CurveScalar<C> out = to_curve_scalar<C>(r);
  wipe_value(x);
  wipe_value(y);
  wipe_value(r);
  return out;
}

// Many results of a constant-time multiplication, normalised per block; over a table, eight at
// a time in lanes where they run. The lists are wiped however the block ends: a scalar that is
// not reduced stops it part-way, with the products before it made.
template <class C, class Multiply>
void multiply_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out, const BatchProgress& progress,
                    Multiply multiply, const fast::MultiplesTable<C>* table = nullptr) {
  require(k.size() == out.size(), "batch: lists of different lengths");
  for_each_block(k.size(), kNormalisedBlock, [&](std::size_t begin, std::size_t end) {
    SecretVector<Projective<C>> products(end - begin);
    bool in_lanes = false;
    if constexpr (fast::lanes::kHasLanes<C>) {
      if (table != nullptr && fast::lanes::lanes_enabled()) {
        SecretVector<Scalar<C>> values(end - begin);
        for (std::size_t i = begin; i < end; ++i) values[i - begin] = to_scalar(k[i]);
        fast::lanes::lane_table_mul_batch<C>(*table, std::as_const(values).span(), products.span());
        in_lanes = true;
      }
    }
    for (std::size_t i = begin; i < end && !in_lanes; ++i) {
      Scalar<C> v = to_scalar(k[i]);
      products[i - begin] = multiply(v);
      wipe_value(v);
    }
    to_curve_points<C>(std::as_const(products).span(), out.subspan(begin, end - begin));
    report(progress, end - begin);
  });
}

// The terms of a public sum in the layers' forms, without identity points and zero scalars.
template <class C>
struct PublicTerms {
  std::vector<Affine<C>> points;
  std::vector<Scalar<C>> scalars;
};

template <class C>
PublicTerms<C> public_terms(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars) {
  const std::size_t n = points.size();
  std::vector<Affine<C>> all_points(n);
  std::vector<Scalar<C>> all_scalars(n);
  std::vector<std::uint8_t> keep(n);
  for_each_block(n, 1024, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      all_scalars[i] = to_scalar(scalars[i]);
      keep[i] = !points[i].infinity && fast::zero_mask(all_scalars[i]) == 0;
      if (keep[i]) all_points[i] = to_affine(points[i]);
    }
  });
  PublicTerms<C> terms;
  const std::size_t kept = static_cast<std::size_t>(std::count(keep.begin(), keep.end(), 1));
  terms.points.reserve(kept);
  terms.scalars.reserve(kept);
  for (std::size_t i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    terms.points.push_back(all_points[i]);
    terms.scalars.push_back(all_scalars[i]);
  }
  return terms;
}

// One chunk of a public sum; its progress adds up to the chunk's length.
template <class C>
Projective<C> public_chunk_sum(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress) {
  const PublicTerms<C> terms = public_terms<C>(points, scalars);
  const std::size_t length = points.size();
  if (terms.points.size() < fast::kStrausTerms) {
    const Projective<C> sum = fast::straus_vt<C>(terms.points, terms.scalars);
    report(progress, length);
    return sum;
  }
  const std::size_t c = fast::pippenger_window_bits<C>(terms.points.size());
  const std::size_t windows = fast::pippenger_windows<C>(c);
  return fast::pippenger_vt<C>(terms.points, terms.scalars, c, [&](std::size_t j) {
    report(progress, (j + 1) * length / windows - j * length / windows);
  });
}

template <class C>
Projective<C> sum_of(std::span<const Projective<C>> parts) {
  Projective<C> acc = Points<C>::identity();
  for (const auto& p : parts) acc = Points<C>::add(acc, p);
  return acc;
}

// Σ k_t·P_t over [begin, end), constant-time in the scalars, over the lowest `windows` windows
// (all the scalars fit in them): the terms that the shared table covers read its multiples
// (after checking that their points are the table's), the others have theirs made here.
// Identity points are public and dropped. The lists are wiped however the chunk ends (a point
// that differs from the table's, a scalar that is not reduced); the points too, though public,
// so that the sums give nothing back to the heap unwiped.
template <class C>
Projective<C> secret_chunk_sum(const fast::SecretSumMultiples<C>* shared, std::span<const CurvePoint<C>> points,
                               std::span<const CurveScalar<C>> scalars, std::size_t windows, std::size_t begin,
                               std::size_t end) {
  const std::size_t covered = shared == nullptr ? begin : std::clamp(shared->covered(), begin, end);
  SecretVector<Scalar<C>> values;
  values.reserve(end - begin);
  Projective<C> sum = Points<C>::identity();
  if (covered > begin) {
    for (std::size_t t = begin; t < covered; ++t) {
      require(static_cast<bool>(shared->identity[t]) == points[t].infinity, "points differ from the table's");
      if (points[t].infinity) {
        values.push_back(Scalar<C>{});
        continue;
      }
      Affine<C> a;
      read_coordinates(points[t], a);
      const Affine<C>& first = shared->entries[t * fast::kWindowEntries];
      require((Field<C>::equal(a.x, first.x) & Field<C>::equal(a.y, first.y) & 1) != 0,
              "points differ from the table's");
      values.push_back(to_scalar(scalars[t]));
    }
    sum = fast::lanes::chunk_secret_sum<C>(
        std::span(shared->entries).subspan(begin * fast::kWindowEntries, (covered - begin) * fast::kWindowEntries),
        std::as_const(values).span(), windows);
    values.clear();
  }
  if (end > covered) {
    WipingVector<Affine<C>> own;
    own.reserve(end - covered);
    for (std::size_t t = covered; t < end; ++t) {
      if (points[t].infinity) continue;
      own.push_back(to_affine(points[t]));
      values.push_back(to_scalar(scalars[t]));
    }
    Projective<C> part = fast::lanes::chunk_secret_sum_of_points<C>(own, std::as_const(values).span(), windows);
    sum = Points<C>::add(sum, part);
    wipe_value(part);
  }
  return sum;
}

template <class C>
CurvePoint<C> secret_sum_in_chunks(const fast::SecretSumMultiples<C>* shared, std::span<const CurvePoint<C>> points,
                                   std::span<const CurveScalar<C>> scalars, std::size_t windows,
                                   const BatchProgress& progress) {
  require(points.size() == scalars.size(), "multi_scalar_mul_secret: lists of different lengths");
  const std::size_t n = points.size();
  constexpr std::size_t chunk = fast::kSecretSumChunk<C>;
  const std::size_t chunks = (n + chunk - 1) / chunk;
  // Wiped also where a later chunk stops the sum after earlier ones have made theirs.
  SecretVector<Projective<C>> parts(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t i) {
    const std::size_t begin = i * chunk, end = std::min(n, begin + chunk);
    parts[i] = secret_chunk_sum<C>(shared, points, scalars, windows, begin, end);
    report(progress, end - begin);
  });
  Projective<C> sum = sum_of<C>(std::as_const(parts).span());
  const CurvePoint<C> out = to_curve_point<C>(sum);
  wipe_value(sum);
  return out;
}

}  // namespace

template <class C>
CurvePoint<C> point_add(const CurvePoint<C>& a, const CurvePoint<C>& b) {
  return to_curve_point<C>(Points<C>::add(to_projective(a), to_projective(b)));
}

template <class C>
CurvePoint<C> point_negate(const CurvePoint<C>& a) {
  // −(x, y) = (x, p − y); the identity's zero y stays zero.
  Affine<C> coordinates;
  const std::uint64_t valid = read_coordinates(a, coordinates);
  require(a.infinity || (valid & 1) != 0, "point is not on the curve");
  CurvePoint<C> out = a;
  Field<C>::to_be(Field<C>::neg(coordinates.y), out.y);
  return out;
}

template <class C>
CurvePoint<C> point_mul(const CurvePoint<C>& p, const CurveScalar<C>& k) {
  if (p.infinity) return p;
  const Affine<C> a = to_affine(p);
  Scalar<C> v = to_scalar(k);
  Projective<C> r = fast::point_mul_ct<C>(a, v);
  const CurvePoint<C> out = to_curve_point<C>(r);
  wipe_value(v);
  wipe_value(r);
  return out;
}

template <class C>
CurvePoint<C> generator_mul(const CurveScalar<C>& k) {
  Scalar<C> v = to_scalar(k);
  Projective<C> r = fast::table_mul_ct<C>(fast::generator_table<C>(), v);
  const CurvePoint<C> out = to_curve_point<C>(r);
  wipe_value(v);
  wipe_value(r);
  return out;
}

template <class C>
CurvePoint<C> generator() {
  return to_curve_point<C>(Points<C>::generator, 0);
}

template <class C>
CurvePoint<C> multi_scalar_mul(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                               const BatchProgress& progress) {
  require(points.size() == scalars.size(), "multi_scalar_mul: lists of different lengths");
  const std::size_t n = points.size();
  const std::size_t chunks = (n + fast::kPippengerChunk - 1) / fast::kPippengerChunk;
  std::vector<Projective<C>> parts(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t i) {
    const std::size_t begin = i * fast::kPippengerChunk, length = std::min(n, begin + fast::kPippengerChunk) - begin;
    parts[i] = public_chunk_sum<C>(points.subspan(begin, length), scalars.subspan(begin, length), progress);
  });
  return to_curve_point<C>(sum_of<C>(std::span<const Projective<C>>(parts)));
}

template <class C>
CurvePoint<C> multi_scalar_mul_secret(std::span<const CurvePoint<C>> points, std::span<const CurveScalar<C>> scalars,
                                      const BatchProgress& progress) {
  return secret_sum_in_chunks<C>(nullptr, points, scalars, fast::kAllWindows<C>, progress);
}

template <class C>
std::shared_ptr<const void> secret_sum_precompute(std::span<const CurvePoint<C>> points, std::size_t max_points) {
  constexpr std::size_t per_point = fast::kWindowEntries * sizeof(Affine<C>);
  const std::size_t covered = std::min({points.size(), max_points, fast::kSharedMultiplesBytes / per_point});
  auto table = std::make_shared<fast::SecretSumMultiples<C>>();
  table->entries.resize(covered * fast::kWindowEntries);
  table->identity.resize(covered);
  for_each_block(covered, fast::kSecretSumChunk<C>, [&](std::size_t begin, std::size_t end) {
    std::vector<Affine<C>> affine(end - begin);
    for (std::size_t t = begin; t < end; ++t) {
      table->identity[t] = points[t].infinity;
      affine[t - begin] = points[t].infinity ? Points<C>::generator : to_affine(points[t]);
    }
    fast::make_multiples<C>(affine, std::span(table->entries).subspan(begin * fast::kWindowEntries,
                                                                       (end - begin) * fast::kWindowEntries));
  });
  return table;
}

// The multiples of a table made here.
template <class C>
const fast::SecretSumMultiples<C>* multiples_of(const MultiScalarTable<C>& table) {
  require(table.precomputed() != nullptr, "multi-scalar table of another backend");
  return static_cast<const fast::SecretSumMultiples<C>*>(table.precomputed());
}

template <class C>
CurvePoint<C> secret_sum_with_table(const MultiScalarTable<C>& table, std::span<const CurvePoint<C>> points,
                                    std::span<const CurveScalar<C>> scalars, const BatchProgress& progress) {
  return secret_sum_in_chunks<C>(multiples_of(table), points, scalars, fast::kAllWindows<C>, progress);
}

// Scalars below 2^bits take only the windows that hold them: the bound is public, so the sum
// stays constant-time in the scalars. It is checked exactly, and only the aggregate is branched on.
template <class C>
CurvePoint<C> bounded_secret_sum(const MultiScalarTable<C>* table, std::span<const CurvePoint<C>> points,
                                 std::span<const CurveScalar<C>> scalars, ScalarBound bound,
                                 const BatchProgress& progress) {
  bound.require_holds(scalars);
  return secret_sum_in_chunks<C>(table == nullptr ? nullptr : multiples_of(*table), points, scalars,
                                 fast::windows_for_bits<C>(bound.bits), progress);
}

// Where the lanes run, the constant-time sum over the table's multiples costs a fraction of the
// bucket method; it gives the same point, so public data may take it too.
template <class C>
CurvePoint<C> public_sum_with_table(const MultiScalarTable<C>& table, std::span<const CurvePoint<C>> points,
                                    std::span<const CurveScalar<C>> scalars, const BatchProgress& progress) {
  if constexpr (fast::lanes::kHasLanes<C>) {
    if (fast::lanes::lanes_enabled())
      return secret_sum_in_chunks<C>(multiples_of(table), points, scalars, fast::kAllWindows<C>, progress);
  }
  return fast_backend::multi_scalar_mul<C>(points, scalars, progress);
}

template <class C>
void generator_mul_batch(std::span<const CurveScalar<C>> k, std::span<CurvePoint<C>> out,
                         const BatchProgress& progress) {
  const auto& table = fast::generator_table<C>();
  multiply_batch<C>(k, out, progress, [&](const Scalar<C>& v) { return fast::table_mul_ct<C>(table, v); }, &table);
}

template <class C>
void point_add_batch(std::span<const CurvePoint<C>> a, std::span<const CurvePoint<C>> b, std::span<CurvePoint<C>> out,
                     const BatchProgress& progress) {
  require(a.size() == b.size() && a.size() == out.size(), "point_add_batch: lists of different lengths");
  for_each_block(a.size(), kNormalisedBlock, [&](std::size_t begin, std::size_t end) {
    // The projective sums' z's tell which a met which b.
    SecretVector<Projective<C>> sums(end - begin);
    for (std::size_t i = begin; i < end; ++i)
      sums[i - begin] = Points<C>::add(to_projective(a[i]), to_projective(b[i]));
    to_curve_points<C>(std::as_const(sums).span(), out.subspan(begin, end - begin));
    report(progress, end - begin);
  });
}

template <class C>
std::shared_ptr<const void> fixed_base_precompute(const CurvePoint<C>& base) {
  if (base.infinity) return nullptr;  // every multiple is the identity
  return std::make_shared<const fast::MultiplesTable<C>>(fast::build_multiples_table<C>(to_affine(base)));
}

// The multiples of a table made here; none for the identity.
template <class C>
const fast::MultiplesTable<C>* multiples_of(const FixedBaseTable<C>& table) {
  require(table.base().infinity || table.precomputed() != nullptr, "fixed-base table of another backend");
  return static_cast<const fast::MultiplesTable<C>*>(table.precomputed());
}

template <class C>
CurvePoint<C> fixed_base_mul(const FixedBaseTable<C>& table, const CurveScalar<C>& k) {
  const fast::MultiplesTable<C>* multiples = multiples_of(table);
  if (multiples == nullptr) return CurvePoint<C>::identity();
  Scalar<C> v = to_scalar(k);
  Projective<C> r = fast::table_mul_ct<C>(*multiples, v);
  const CurvePoint<C> out = to_curve_point<C>(r);
  wipe_value(v);
  wipe_value(r);
  return out;
}

template <class C>
void fixed_base_mul_batch(const FixedBaseTable<C>& table, std::span<const CurveScalar<C>> k,
                          std::span<CurvePoint<C>> out, const BatchProgress& progress) {
  const fast::MultiplesTable<C>* multiples = multiples_of(table);
  if (multiples == nullptr) {
    require(k.size() == out.size(), "batch: lists of different lengths");
    std::fill(out.begin(), out.end(), CurvePoint<C>::identity());
    report(progress, k.size());
    return;
  }
  multiply_batch<C>(
      k, out, progress, [&](const Scalar<C>& v) { return fast::table_mul_ct<C>(*multiples, v); }, multiples);
}

namespace {

// The point of a compressed encoding's tag (0x02, 0x03 or 0x05) from x and a root y of the
// right-hand side; none where the tag asks for an odd y and y = 0.
template <class C>
std::optional<CurvePoint<C>> compressed_point(const Affine<C>& a, std::uint8_t tag) {
  using F = Field<C>;
  CurvePoint<C> out = to_curve_point<C>(a, 0);
  if (tag == 0x05 && C::nist) {
    // Compact form on the NIST curves: the smaller of the two roots.
    CurvePoint<C> other = to_curve_point<C>(Points<C>::negate(a), 0);
    if (other.y < out.y) out = other;
    return out;
  }
  const std::uint64_t want_odd = tag == 0x03 ? 1 : 0;  // 0x05 on secp256k1: the even root
  if (F::is_odd(a.y) != want_odd) {
    if (F::is_zero(a.y) != 0) return std::nullopt;  // y = 0 has no odd twin
    out = to_curve_point<C>(Points<C>::negate(a), 0);
  }
  return out;
}

// A last group of fewer candidates than this takes scalar roots: a lane group costs about
// three P-521 or four P-384 scalar ones.
constexpr std::size_t kFewestLaneRoots = 4;

// is_square[i] and roots[i] as the scalar sqrt gives them, eight at a time in lanes where
// they run.
template <class C>
void square_roots(std::span<const typename Points<C>::Fe> values, std::span<typename Points<C>::Fe> roots,
                  std::span<std::uint8_t> is_square) {
  std::size_t in_lanes = 0;
  if constexpr (fast::lanes::kHasLanes<C>) {
    if (fast::lanes::lanes_enabled()) {
      in_lanes = values.size() % 8 < kFewestLaneRoots ? values.size() - values.size() % 8 : values.size();
      fast::lanes::lane_sqrt_batch<C>(values.first(in_lanes), roots.first(in_lanes), is_square.first(in_lanes));
    }
  }
  for (std::size_t i = in_lanes; i < values.size(); ++i) is_square[i] = Field<C>::sqrt(values[i], roots[i]) & 1;
}

}  // namespace

template <class C>
std::optional<CurvePoint<C>> point_from_sec1(std::span<const std::uint8_t> bytes) {
  using F = Field<C>;
  constexpr std::size_t w = C::width;
  require(!bytes.empty(), "point_from_sec1: empty encoding");
  const std::uint8_t tag = bytes[0];
  if (tag == 0x00) {
    require(bytes.size() == 1, "point_from_sec1: bad framing");
    return CurvePoint<C>::identity();
  }
  require(bytes.size() >= 1 + w, "point_from_sec1: bad framing");
  Affine<C> a;
  if ((F::from_be(bytes.subspan(1).template first<w>(), a.x) & 1) == 0) return std::nullopt;
  if (tag == 0x04) {
    require(bytes.size() == 1 + 2 * w, "point_from_sec1: bad framing");
    if ((F::from_be(bytes.subspan(1 + w).template first<w>(), a.y) & 1) == 0) return std::nullopt;
    if ((Points<C>::on_curve(a) & 1) == 0) return std::nullopt;
    return to_curve_point<C>(a, 0);
  }
  require(bytes.size() == 1 + w && (tag == 0x02 || tag == 0x03 || tag == 0x05), "point_from_sec1: bad framing");
  if ((F::sqrt(Points<C>::curve_rhs(a.x), a.y) & 1) == 0) return std::nullopt;
  return compressed_point<C>(a, tag);
}

// Many candidates at once (public data: a commitment key's hashes): the right-hand sides and the
// points one by one, the square roots, nearly all of the work, together.
template <class C>
void point_from_sec1_batch(std::span<const CompressedEncoding<C>> encodings,
                           std::span<std::optional<CurvePoint<C>>> out) {
  using F = Field<C>;
  constexpr std::size_t w = C::width;
  sec1::require_compressed<C>(encodings, out.size());
  const std::size_t n = encodings.size();
  std::vector<typename Points<C>::Fe> x(n), rhs, roots;
  std::vector<std::uint8_t> below_p(n);
  rhs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    below_p[i] = F::from_be(std::span(encodings[i]).template subspan<1, w>(), x[i]) & 1;
    if (below_p[i]) rhs.push_back(Points<C>::curve_rhs(x[i]));
  }
  roots.resize(rhs.size());
  std::vector<std::uint8_t> is_square(rhs.size());
  square_roots<C>(rhs, roots, is_square);
  for (std::size_t i = 0, r = 0; i < n; ++i) {
    out[i] = std::nullopt;
    if (!below_p[i]) continue;
    if (is_square[r]) out[i] = compressed_point<C>(Affine<C>{x[i], roots[r]}, encodings[i][0]);
    ++r;
  }
}

template <class C>
std::optional<CurveScalar<C>> scalar_from_be_bytes(std::span<const std::uint8_t, C::width> bytes) {
  Scalar<C> v;
  const std::uint64_t reduced = Scalars<C>::from_be(bytes, v);
  wipe_value(v);
  if ((reduced & 1) == 0) return std::nullopt;
  CurveScalar<C> out;
  std::copy(bytes.begin(), bytes.end(), out.be.begin());
  return out;
}

template <class C>
CurveScalar<C> scalar_add(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return scalar_op(a, b, [](const Scalar<C>& x, const Scalar<C>& y) { return Scalars<C>::add(x, y); });
}

template <class C>
CurveScalar<C> scalar_sub(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return scalar_op(a, b, [](const Scalar<C>& x, const Scalar<C>& y) { return Scalars<C>::sub(x, y); });
}

template <class C>
CurveScalar<C> scalar_mul_mod_n(const CurveScalar<C>& a, const CurveScalar<C>& b) {
  return scalar_op(a, b, [](const Scalar<C>& x, const Scalar<C>& y) { return Scalars<C>::mul(x, y); });
}

template <class C>
CurveScalar<C> scalar_negate(const CurveScalar<C>& a) {
  return scalar_op(a, a, [](const Scalar<C>& x, const Scalar<C>&) { return Scalars<C>::neg(x); });
}

template <class C>
CurveScalar<C> scalar_inverse(const CurveScalar<C>& a) {
  require(!scalar_bytes::is_zero(a), "scalar_inverse of zero");
  return scalar_op(a, a, [](const Scalar<C>& x, const Scalar<C>&) { return Scalars<C>::inv(x); });
}

template <class C>
const std::array<std::uint8_t, C::width>& group_order() {
  static const std::array<std::uint8_t, C::width> bytes = [] {
    std::array<std::uint8_t, C::width> out{};
    fast::to_be(Scalars<C>::order, out);
    return out;
  }();
  return bytes;
}

template <class C>
const std::array<std::uint8_t, C::width>& field_prime() {
  static const std::array<std::uint8_t, C::width> bytes = [] {
    std::array<std::uint8_t, C::width> out{};
    fast::to_be(Field<C>::prime, out);
    return out;
  }();
  return bytes;
}

// Our own operations as one table, each entry named with its backend as the ones taken from
// OpenSSL below are.
template <class C>
constexpr CurveOperations<C> own_table() {
  return {
      .point_add = fast_backend::point_add<C>,
      .point_negate = fast_backend::point_negate<C>,
      .point_mul = fast_backend::point_mul<C>,
      .generator_mul = fast_backend::generator_mul<C>,
      .generator = fast_backend::generator<C>,
      .multi_scalar_mul = fast_backend::multi_scalar_mul<C>,
      .multi_scalar_mul_secret = fast_backend::multi_scalar_mul_secret<C>,
      .generator_mul_batch = fast_backend::generator_mul_batch<C>,
      .fixed_base_precompute = fast_backend::fixed_base_precompute<C>,
      .fixed_base_mul = fast_backend::fixed_base_mul<C>,
      .fixed_base_mul_batch = fast_backend::fixed_base_mul_batch<C>,
      .secret_sum_precompute = fast_backend::secret_sum_precompute<C>,
      .secret_sum_with_table = fast_backend::secret_sum_with_table<C>,
      .bounded_secret_sum = fast_backend::bounded_secret_sum<C>,
      .public_sum_with_table = fast_backend::public_sum_with_table<C>,
      .point_add_batch = fast_backend::point_add_batch<C>,
      .point_from_sec1 = fast_backend::point_from_sec1<C>,
      .point_from_sec1_batch = fast_backend::point_from_sec1_batch<C>,
      .scalar_from_be_bytes = fast_backend::scalar_from_be_bytes<C>,
      .scalar_from_u64 = scalar_bytes::from_u64<C>,
      .scalar_add = fast_backend::scalar_add<C>,
      .scalar_sub = fast_backend::scalar_sub<C>,
      .scalar_mul_mod_n = fast_backend::scalar_mul_mod_n<C>,
      .scalar_negate = fast_backend::scalar_negate<C>,
      .scalar_inverse = fast_backend::scalar_inverse<C>,
      .scalar_is_zero = scalar_bytes::is_zero<C>,
      .group_order = fast_backend::group_order<C>,
      .field_prime = fast_backend::field_prime<C>,
  };
}

// Where OpenSSL's code is faster the default table takes it: its P-521 variable-base
// multiplication is slightly faster. Everything else is ours on every curve
// (bench/README.md has the figures).
template <class C>
constexpr CurveOperations<C> with_faster_reference(CurveOperations<C> operations) {
  return operations;
}
constexpr CurveOperations<P521> with_faster_reference(CurveOperations<P521> operations) {
  operations.point_mul = openssl_backend::point_mul<P521>;
  return operations;
}

template <class C>
constinit const CurveOperations<C> Tables<C>::own_operations = own_table<C>();
template <class C>
constinit const CurveOperations<C> Tables<C>::operations = with_faster_reference(own_table<C>());

#define KORVEL_INSTANTIATE(C) template struct Tables<C>;
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::fast_backend
