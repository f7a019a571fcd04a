// The fast backend against the OpenSSL reference, on all four curves: every operation on
// random values and on the edge cases of the formulas (the identity, P + P, P + (−P)), of the
// scalar recodings (0, 1, n − 1, digits at their extremes) and of the multi-scalar methods
// (sizes around the Straus limit, every bucket width, the chunk size).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "crypto/group/backends.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/msm_secret.hpp"
#include "crypto/group/fast/multi_scalar.hpp"
#include "crypto/group/fast/multiplication.hpp"
#include "crypto/group/fast/p256_multiplication.hpp"
#include "crypto/group/fast/secp256k1_multiplication.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto {
namespace {

template <class C>
const CurveOperations<C>& ref = openssl_backend::Tables<C>::operations;
template <class C>
const CurveOperations<C>& ours = fast_backend::Tables<C>::own_operations;

template <class C>
CurveScalar<C> small(std::uint64_t v) {
  return ref<C>.scalar_from_u64(v);
}
template <class C>
CurveScalar<C> n_minus(std::uint64_t v) {
  return ref<C>.scalar_sub(CurveScalar<C>{}, small<C>(v));
}
template <class C>
CurvePoint<C> random_point() {
  return ref<C>.generator_mul(random_scalar<C>());
}

// The scalar whose `width`-bit windows below the top bit all hold `window` (so below n).
template <class C>
CurveScalar<C> window_pattern(std::uint32_t window, std::size_t width) {
  CurveScalar<C> k;
  const std::size_t bits = fast::ScalarField<C>::bits - 1;
  for (std::size_t pos = 0; pos + width <= bits; pos += width)
    for (std::size_t b = 0; b < width; ++b)
      if ((window >> b) & 1) k.be[C::width - 1 - (pos + b) / 8] |= static_cast<std::uint8_t>(1u << ((pos + b) % 8));
  return k;
}

// 0, 1, 2, n − 1, n − 2, (n ± 1)/2, 2^(bits−1) − 1, windows of 16, 17 and 31 (the digits at
// the ends of [−15, 16], with and without carries), and random scalars.
template <class C>
std::vector<CurveScalar<C>> edge_scalars() {
  const CurveScalar<C> half = ref<C>.scalar_mul_mod_n(n_minus<C>(1), ref<C>.scalar_inverse(small<C>(2)));
  std::vector<CurveScalar<C>> out = {small<C>(0), small<C>(1), small<C>(2), small<C>(15), small<C>(16),
                                     small<C>(17), small<C>(31), small<C>(32), small<C>(33), n_minus<C>(1),
                                     n_minus<C>(2), n_minus<C>(16), n_minus<C>(17), half,
                                     ref<C>.scalar_add(half, small<C>(1)), window_pattern<C>(1, 1),
                                     window_pattern<C>(16, 5), window_pattern<C>(17, 5), window_pattern<C>(31, 5),
                                     window_pattern<C>(1, 5)};
  for (int i = 0; i < 8; ++i) out.push_back(random_scalar<C>());
  return out;
}

template <class C>
CurvePoint<C> to_point(const typename fast::Points<C>::Projective& p) {
  typename fast::Points<C>::Affine a;
  const std::uint64_t identity = fast::Points<C>::to_affine(p, a);
  if (identity != 0) return CurvePoint<C>::identity();
  CurvePoint<C> out;
  fast::Points<C>::F::to_be(a.x, out.x);
  fast::Points<C>::F::to_be(a.y, out.y);
  out.infinity = false;
  return out;
}

// P_i = (a + i·d)·G, made by the reference's additions, with their discrete logarithms, for
// large sums whose value the reference's scalar arithmetic predicts.
template <class C>
struct KnownPoints {
  static constexpr std::size_t count = fast::kPippengerChunk + 1;
  std::vector<CurvePoint<C>> points;
  std::vector<CurveScalar<C>> logs;

  KnownPoints() {
    const CurveScalar<C> a = random_scalar<C>(), d = random_scalar<C>();
    const CurveScalar<C> step = ref<C>.scalar_mul_mod_n(d, small<C>(256));
    std::vector<CurvePoint<C>> low(256), high(count / 256 + 1);
    low[0] = ref<C>.generator_mul(a);
    const CurvePoint<C> dg = ref<C>.generator_mul(d);
    for (std::size_t r = 1; r < low.size(); ++r) low[r] = ref<C>.point_add(low[r - 1], dg);
    const CurvePoint<C> step_g = ref<C>.generator_mul(step);
    high[0] = CurvePoint<C>::identity();
    for (std::size_t j = 1; j < high.size(); ++j) high[j] = ref<C>.point_add(high[j - 1], step_g);
    std::vector<CurvePoint<C>> lows(count), highs(count);
    points.resize(count);
    logs.resize(count);
    CurveScalar<C> log = a;
    for (std::size_t i = 0; i < count; ++i) {
      lows[i] = low[i % 256];
      highs[i] = high[i / 256];
      logs[i] = log;
      log = ref<C>.scalar_add(log, d);
    }
    ref<C>.point_add_batch(lows, highs, points, {});
  }
  static const KnownPoints& get() {
    static const KnownPoints instance;
    return instance;
  }
};

// A sum over the known points with repeats, opposite points, the identity, zero scalars and
// n − 1 among its terms, and its value from the discrete logarithms.
template <class C>
struct SumCase {
  std::vector<CurvePoint<C>> points;
  std::vector<CurveScalar<C>> scalars;
  CurvePoint<C> expected;
};

// Random scalars for the sums, drawn once: rejection sampling on secp521r1 accepts one draw
// in 128, which would dominate the large sums.
template <class C>
const std::vector<CurveScalar<C>>& scalar_pool() {
  static const std::vector<CurveScalar<C>> pool = [] {
    std::vector<CurveScalar<C>> out(61);
    for (auto& k : out) k = random_scalar<C>();
    return out;
  }();
  return pool;
}

template <class C>
SumCase<C> sum_case(std::size_t size) {
  const auto& known = KnownPoints<C>::get();
  const auto& pool = scalar_pool<C>();
  SumCase<C> c;
  CurveScalar<C> total{}, previous_log{};
  for (std::size_t i = 0; i < size; ++i) {
    CurvePoint<C> p = known.points[i % known.count];
    CurveScalar<C> log = known.logs[i % known.count];
    if (i % 11 == 5) {
      p = CurvePoint<C>::identity();
      log = CurveScalar<C>{};
    } else if (i % 7 == 3 && i > 0) {
      p = c.points[i - 1];
      log = previous_log;
    } else if (i % 13 == 8) {
      p = ref<C>.point_negate(p);
      log = ref<C>.scalar_negate(log);
    }
    const CurveScalar<C> k = i % 5 == 2    ? CurveScalar<C>{}
                             : i % 17 == 4 ? n_minus<C>(1)
                                           : ref<C>.scalar_add(pool[i % pool.size()], small<C>(i));
    c.points.push_back(p);
    c.scalars.push_back(k);
    total = ref<C>.scalar_add(total, ref<C>.scalar_mul_mod_n(k, log));
    previous_log = log;
  }
  c.expected = ref<C>.generator_mul(total);
  return c;
}

struct ProgressTotal {
  std::atomic<std::size_t> total{0};
  std::atomic<std::size_t> calls{0};
  BatchProgress callback() {
    return [this](std::size_t done) {
      total += done;
      ++calls;
    };
  }
};

template <class C>
class DifferentialTest : public ::testing::Test {};
TYPED_TEST_SUITE(DifferentialTest, AllCurves, CurveNames);

TYPED_TEST(DifferentialTest, ConstantsAgree) {
  using C = TypeParam;
  EXPECT_EQ(ours<C>.generator(), ref<C>.generator());
  EXPECT_EQ(ours<C>.group_order(), ref<C>.group_order());
  EXPECT_EQ(ours<C>.field_prime(), ref<C>.field_prime());
}

TYPED_TEST(DifferentialTest, AdditionAgreesForEveryKindOfPair) {
  using C = TypeParam;
  const auto id = CurvePoint<C>::identity();
  const auto g = ref<C>.generator();
  const auto p = random_point<C>(), q = random_point<C>();
  const auto two_g = ref<C>.point_add(g, g);
  const std::vector<std::pair<CurvePoint<C>, CurvePoint<C>>> pairs = {
      {p, q}, {p, p}, {p, ref<C>.point_negate(p)}, {p, id}, {id, p}, {id, id},
      {g, g}, {g, ref<C>.point_negate(g)}, {two_g, ref<C>.point_negate(g)}, {ref<C>.point_negate(q), q}};
  std::vector<CurvePoint<C>> as, bs, expected;
  for (int round = 0; round < 30; ++round) {  // more than one normalisation block
    for (const auto& [a, b] : pairs) {
      as.push_back(a);
      bs.push_back(b);
      expected.push_back(ref<C>.point_add(a, b));
    }
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(ours<C>.point_add(as[i], bs[i]), expected[i]) << i;
    EXPECT_EQ(ours<C>.point_negate(as[i]), ref<C>.point_negate(as[i])) << i;
  }
  std::vector<CurvePoint<C>> out(as.size());
  ProgressTotal progress;
  ours<C>.point_add_batch(as, bs, out, progress.callback());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(progress.total, as.size());
}

TYPED_TEST(DifferentialTest, MultiplicationAgreesOnEdgeScalars) {
  using C = TypeParam;
  const auto scalars = edge_scalars<C>();
  for (const auto& p : {ref<C>.generator(), random_point<C>()}) {
    const FixedBaseTable<C> table(ours<C>, p);
    std::vector<CurvePoint<C>> expected;
    for (const auto& k : scalars) {
      expected.push_back(ref<C>.point_mul(p, k));
      EXPECT_EQ(ours<C>.point_mul(p, k), expected.back()) << scalar_to_hex(k);
      EXPECT_EQ(ours<C>.fixed_base_mul(table, k), expected.back()) << scalar_to_hex(k);
    }
    std::vector<CurvePoint<C>> out(scalars.size());
    ours<C>.fixed_base_mul_batch(table, scalars, out, {});
    EXPECT_EQ(out, expected);
  }
  std::vector<CurvePoint<C>> expected, out(scalars.size());
  for (const auto& k : scalars) {
    expected.push_back(ref<C>.generator_mul(k));
    EXPECT_EQ(ours<C>.generator_mul(k), expected.back()) << scalar_to_hex(k);
    EXPECT_TRUE(ours<C>.point_mul(CurvePoint<C>::identity(), k).is_identity());
  }
  ProgressTotal progress;
  ours<C>.generator_mul_batch(scalars, out, progress.callback());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(progress.total, scalars.size());
  ours<C>.fixed_base_mul_batch(FixedBaseTable<C>(ours<C>, CurvePoint<C>::identity()), scalars, out, {});
  for (const auto& r : out) EXPECT_TRUE(r.is_identity());
}

TYPED_TEST(DifferentialTest, SmallSumsAgreeWithTheReference) {
  using C = TypeParam;
  const std::size_t secret_chunk = fast::kSecretSumChunk<C>, straus = fast::kStrausTerms;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}, straus - 1, straus,
                           straus + 1, std::size_t{100}, secret_chunk - 1, secret_chunk, secret_chunk + 1}) {
    const SumCase<C> c = sum_case<C>(size);
    const auto expected = ref<C>.multi_scalar_mul(c.points, c.scalars, {});
    EXPECT_EQ(expected, c.expected) << size;
    ProgressTotal public_progress, secret_progress;
    EXPECT_EQ(ours<C>.multi_scalar_mul(c.points, c.scalars, public_progress.callback()), expected) << size;
    EXPECT_EQ(ours<C>.multi_scalar_mul_secret(c.points, c.scalars, secret_progress.callback()), expected) << size;
    EXPECT_EQ(public_progress.total, size);
    EXPECT_EQ(secret_progress.total, size);
  }
}

// Terms that cancel: k·P + (n − k)·P, k·P + k·(−P), and a sum whose last term cancels all
// the others, in the constant-time sum (where the accumulator meets the identity mid-way).
TYPED_TEST(DifferentialTest, SecretSumsThatCancelGiveTheIdentity) {
  using C = TypeParam;
  const auto& known = KnownPoints<C>::get();
  const CurvePoint<C> p = known.points[1], q = known.points[2];
  const CurveScalar<C> k = scalar_pool<C>()[3], minus_k = ref<C>.scalar_negate(k);
  const std::vector<std::pair<std::vector<CurvePoint<C>>, std::vector<CurveScalar<C>>>> cases = {
      {{p, p}, {k, minus_k}},
      {{p, ref<C>.point_negate(p)}, {k, k}},
      {{q, p, q, p}, {small<C>(5), k, small<C>(3), minus_k}},  // leaves 8·q
      {{p, q, ref<C>.generator_mul(ref<C>.scalar_add(ref<C>.scalar_mul_mod_n(k, known.logs[1]),
                                                       ref<C>.scalar_mul_mod_n(k, known.logs[2])))},
       {k, k, n_minus<C>(1)}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [points, scalars] = cases[i];
    EXPECT_EQ(ours<C>.multi_scalar_mul_secret(points, scalars, {}), ref<C>.multi_scalar_mul(points, scalars, {}))
        << i;
  }
  EXPECT_TRUE(ours<C>.multi_scalar_mul_secret(cases[0].first, cases[0].second, {}).is_identity());
  EXPECT_TRUE(ours<C>.multi_scalar_mul_secret(cases[3].first, cases[3].second, {}).is_identity());
}

// The bucket sums with every window width from `first` to `last` bits agree with the
// reference (and the Straus sum), on points that repeat and cancel.
template <class C>
void check_bucket_sums_at_widths(std::size_t first, std::size_t last) {
  using Points = fast::Points<C>;
  using Field = typename Points::F;
  std::vector<CurvePoint<C>> points;
  std::vector<CurveScalar<C>> scalars = edge_scalars<C>();
  for (std::size_t i = 0; i < 8; ++i) scalars.push_back(random_scalar<C>());
  std::vector<typename Points::Affine> affine;
  std::vector<typename fast::ScalarField<C>::Value> values;
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    // Every point twice, the second time also as its opposite, so that buckets cancel.
    points.push_back(i % 3 == 0   ? random_point<C>()
                     : i % 3 == 1 ? points.back()
                                  : ref<C>.point_negate(points.back()));
    typename Points::Affine a;
    Field::from_be(points.back().x, a.x);
    Field::from_be(points.back().y, a.y);
    affine.push_back(a);
    typename fast::ScalarField<C>::Value v;
    fast::ScalarField<C>::from_be(scalars[i].be, v);
    values.push_back(v);
  }
  const auto expected = ref<C>.multi_scalar_mul(points, scalars, {});
  EXPECT_EQ(to_point<C>(fast::straus_vt<C>(affine, values)), expected);
  for (std::size_t c = first; c <= last; ++c) {
    std::atomic<std::size_t> windows_done{0};
    EXPECT_EQ(to_point<C>(fast::pippenger_vt<C>(affine, values, c, [&](std::size_t) { ++windows_done; })), expected)
        << "window bits " << c;
    EXPECT_EQ(windows_done, fast::pippenger_windows<C>(c));
  }
}

TYPED_TEST(DifferentialTest, BucketSumsAgreeAtEveryNarrowWidth) { check_bucket_sums_at_widths<TypeParam>(2, 12); }

// Each further bit doubles the buckets to sum up, so these four widths take nine tenths of the
// time; the sanitizer build leaves them to the optimised one.
TYPED_TEST(DifferentialTest, BucketSumsAgreeAtTheWidestWindows) { check_bucket_sums_at_widths<TypeParam>(13, 16); }

TYPED_TEST(DifferentialTest, LargeSumsAgreeAroundEveryWidthChange) {
  using C = TypeParam;
  // The sizes at which the bucket width changes; one full chunk, and one more term (a second
  // chunk of one term).
  std::vector<std::size_t> sizes = {fast::kPippengerChunk, fast::kPippengerChunk + 1};
  for (std::size_t m = fast::kStrausTerms + 1; m < fast::kPippengerChunk; ++m) {
    if (fast::pippenger_window_bits<C>(m) != fast::pippenger_window_bits<C>(m - 1)) {
      sizes.push_back(m - 1);
      sizes.push_back(m);
    }
  }
  for (std::size_t size : sizes) {
    const SumCase<C> c = sum_case<C>(size);
    ProgressTotal progress;
    EXPECT_EQ(ours<C>.multi_scalar_mul(c.points, c.scalars, progress.callback()), c.expected) << size;
    EXPECT_EQ(progress.total, size);
  }
}

// Public sums whose digits crowd into a few buckets: one scalar for every term, a handful of
// values, scalars far shorter than the order, and scalars a few bits short of it (digests on
// secp521r1), which leave the top windows only a few digits.
TYPED_TEST(DifferentialTest, BucketSumsAgreeWhenDigitsCrowd) {
  using C = TypeParam;
  const auto& known = KnownPoints<C>::get();
  const std::size_t size = 6000;
  const auto short_scalar = [](std::size_t bits, std::size_t i) {
    CurveScalar<C> k = scalar_pool<C>()[i % scalar_pool<C>().size()];
    const std::size_t clear = C::width * 8 - bits;
    for (std::size_t b = 0; b < clear; ++b) k.be[b / 8] &= static_cast<std::uint8_t>(~(0x80u >> (b % 8)));
    return k;
  };
  const std::vector<std::function<CurveScalar<C>(std::size_t)>> patterns = {
      [](std::size_t) { return scalar_pool<C>()[0]; },
      [](std::size_t i) { return scalar_pool<C>()[i % 3]; },
      [&](std::size_t i) { return short_scalar(20, i); },
      [&](std::size_t i) { return short_scalar(fast::ScalarField<C>::bits - 9, i); },
  };
  for (std::size_t pattern = 0; pattern < patterns.size(); ++pattern) {
    std::vector<CurvePoint<C>> points(known.points.begin(), known.points.begin() + size);
    std::vector<CurveScalar<C>> scalars(size);
    CurveScalar<C> log_sum{};
    for (std::size_t i = 0; i < size; ++i) {
      scalars[i] = patterns[pattern](i);
      log_sum = ref<C>.scalar_add(log_sum, ref<C>.scalar_mul_mod_n(scalars[i], known.logs[i]));
    }
    EXPECT_EQ(ours<C>.multi_scalar_mul(points, scalars, {}), ref<C>.generator_mul(log_sum)) << "pattern " << pattern;
  }
}

TYPED_TEST(DifferentialTest, DecodingAgrees) {
  using C = TypeParam;
  constexpr std::size_t w = C::width;
  auto encode = [](std::uint8_t tag, const std::array<std::uint8_t, w>& x, const std::array<std::uint8_t, w>* y) {
    std::vector<std::uint8_t> out{tag};
    out.insert(out.end(), x.begin(), x.end());
    if (y != nullptr) out.insert(out.end(), y->begin(), y->end());
    return out;
  };
  std::vector<std::vector<std::uint8_t>> encodings = {{0x00}};
  for (int i = 0; i < 6; ++i) {
    const auto p = random_point<C>();
    auto y_plus_one = p.y;
    for (std::size_t b = w; b-- > 0 && ++y_plus_one[b] == 0;) {
    }
    for (std::uint8_t tag : {0x02, 0x03, 0x05}) encodings.push_back(encode(tag, p.x, nullptr));
    encodings.push_back(encode(0x04, p.x, &p.y));
    encodings.push_back(encode(0x04, p.x, &y_plus_one));  // off the curve
    encodings.push_back(encode(0x04, p.x, &ref<C>.field_prime()));
  }
  std::array<std::uint8_t, w> x{};
  for (std::uint8_t v = 0; v < 24; ++v) {  // small x: some have no root
    x[w - 1] = v;
    encodings.push_back(encode(0x02, x, nullptr));
    encodings.push_back(encode(0x05, x, nullptr));
  }
  auto above = ref<C>.field_prime();
  encodings.push_back(encode(0x02, above, nullptr));
  for (std::size_t b = w; b-- > 0 && ++above[b] == 0;) {
  }
  encodings.push_back(encode(0x03, above, nullptr));  // p + 1
  above.fill(0xFF);
  encodings.push_back(encode(0x02, above, nullptr));
  std::size_t decoded = 0;
  for (const auto& e : encodings) {
    const auto expected = ref<C>.point_from_sec1(e);
    EXPECT_EQ(ours<C>.point_from_sec1(e), expected) << hex_encode(e);
    decoded += expected.has_value();
  }
  EXPECT_GT(decoded, 30u);
  EXPECT_LT(decoded, encodings.size());
}

// The batch decode is the single decode of each encoding, in both backends: lists that mix
// points under both tags and the compact one, small x (some off the curve) and x ≥ p, at
// lengths on both sides of the lanes' groups of eight, the empty one among them. The results
// start out as points, so that a missing "not a point" shows.
TYPED_TEST(DifferentialTest, BatchDecodingIsTheSingleDecodingOfEachEncoding) {
  using C = TypeParam;
  constexpr std::size_t w = C::width;
  std::vector<CompressedEncoding<C>> all;
  auto add = [&](std::uint8_t tag, const std::array<std::uint8_t, w>& x) {
    CompressedEncoding<C> e{tag};
    std::copy(x.begin(), x.end(), e.begin() + 1);
    all.push_back(e);
  };
  std::array<std::uint8_t, w> small{}, above = ref<C>.field_prime();
  for (std::uint8_t i = 0; i < 16; ++i) {
    const auto p = random_point<C>();
    add(i % 2 == 0 ? 0x02 : 0x03, p.x);
    add(i % 3 == 0 ? 0x05 : i % 2 == 0 ? 0x03 : 0x02, p.x);  // the compact form or the other root
    small[w - 1] = i;
    add(i % 2 == 0 ? 0x02 : 0x03, small);
    if (i % 5 == 0) {
      add(i % 2 == 0 ? 0x02 : 0x03, above);  // p, p + 1, p + 2, then the largest x
      for (std::size_t b = w; b-- > 0 && ++above[b] == 0;) {
      }
      if (i == 10) above.fill(0xFF);
    }
  }
  std::size_t decoded = 0;
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{11},
                             std::size_t{13}, std::size_t{30}, all.size()}) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    const std::span<const CompressedEncoding<C>> encodings = std::span(all).first(length);
    for (const CurveOperations<C>* backend : {&ours<C>, &ref<C>}) {
      std::vector<std::optional<CurvePoint<C>>> out(length, ref<C>.generator());
      backend->point_from_sec1_batch(encodings, out);
      for (std::size_t i = 0; i < length; ++i) {
        const auto expected = ref<C>.point_from_sec1(encodings[i]);
        EXPECT_EQ(out[i], expected) << hex_encode(encodings[i]);
        EXPECT_EQ(out[i], backend->point_from_sec1(encodings[i])) << hex_encode(encodings[i]);
        if (length == all.size() && backend == &ours<C>) decoded += expected.has_value();
      }
    }
  }
  EXPECT_GT(decoded, 32u);             // some small x are on the curve
  EXPECT_LT(decoded, all.size() - 4);  // and some are not, besides the four x ≥ p
}

// Another tag than the compressed ones, or a result list of another length, is a broken
// invariant in both backends, wherever it stands in the list.
TYPED_TEST(DifferentialTest, BatchDecodingRefusesOtherTagsAndUnequalLists) {
  using C = TypeParam;
  const auto g = ref<C>.generator();
  CompressedEncoding<C> valid{0x02};
  std::copy(g.x.begin(), g.x.end(), valid.begin() + 1);
  for (const CurveOperations<C>* backend : {&ours<C>, &ref<C>}) {
    for (std::uint8_t tag : {0x00, 0x01, 0x04, 0x06, 0x12}) {
      SCOPED_TRACE(testing::Message() << "tag " << int{tag});
      CompressedEncoding<C> other = valid;
      other[0] = tag;
      const std::vector<CompressedEncoding<C>> lists[] = {{other}, {valid, valid, other}};
      for (const auto& list : lists) {
        std::vector<std::optional<CurvePoint<C>>> out(list.size());
        EXPECT_THROW(backend->point_from_sec1_batch(list, out), InternalFault);
      }
    }
    const std::vector<CompressedEncoding<C>> two = {valid, valid};
    std::vector<std::optional<CurvePoint<C>>> one(1), three(3);
    EXPECT_THROW(backend->point_from_sec1_batch(two, one), InternalFault);
    EXPECT_THROW(backend->point_from_sec1_batch(two, three), InternalFault);
  }
}

TYPED_TEST(DifferentialTest, ScalarArithmeticAgrees) {
  using C = TypeParam;
  const auto scalars = edge_scalars<C>();
  for (const auto& a : scalars) {
    EXPECT_EQ(ours<C>.scalar_negate(a), ref<C>.scalar_negate(a));
    EXPECT_EQ(ours<C>.scalar_is_zero(a), ref<C>.scalar_is_zero(a));
    if (!ref<C>.scalar_is_zero(a)) {
      EXPECT_EQ(ours<C>.scalar_inverse(a), ref<C>.scalar_inverse(a));
    }
    for (const auto& b : scalars) {
      EXPECT_EQ(ours<C>.scalar_add(a, b), ref<C>.scalar_add(a, b));
      EXPECT_EQ(ours<C>.scalar_sub(a, b), ref<C>.scalar_sub(a, b));
      EXPECT_EQ(ours<C>.scalar_mul_mod_n(a, b), ref<C>.scalar_mul_mod_n(a, b));
    }
  }
  auto n = ref<C>.group_order();
  std::array<std::uint8_t, C::width> ones;
  ones.fill(0xFF);
  for (const auto& bytes : {n, n_minus<C>(1).be, CurveScalar<C>{}.be, ones}) {
    EXPECT_EQ(ours<C>.scalar_from_be_bytes(bytes), ref<C>.scalar_from_be_bytes(bytes));
  }
  EXPECT_EQ(ours<C>.scalar_from_u64(0xFEDCBA9876543210), ref<C>.scalar_from_u64(0xFEDCBA9876543210));
}

TYPED_TEST(DifferentialTest, BrokenInvariantsAreInternalFaults) {
  using C = TypeParam;
  auto off_curve = ref<C>.generator();
  off_curve.y[C::width - 1] ^= 1;
  const auto k = random_scalar<C>();
  CurveScalar<C> unreduced;
  unreduced.be = ref<C>.group_order();
  const std::vector<CurvePoint<C>> points = {off_curve};
  const std::vector<CurveScalar<C>> scalars = {k}, two_scalars = {k, k};
  EXPECT_THROW(ours<C>.point_add(off_curve, off_curve), InternalFault);
  EXPECT_THROW(ref<C>.point_add(off_curve, off_curve), InternalFault);
  EXPECT_THROW(ours<C>.point_mul(off_curve, k), InternalFault);
  EXPECT_THROW(ref<C>.point_mul(off_curve, k), InternalFault);
  EXPECT_THROW(ours<C>.multi_scalar_mul(points, scalars, {}), InternalFault);
  EXPECT_THROW(ours<C>.multi_scalar_mul_secret(points, scalars, {}), InternalFault);
  EXPECT_THROW(ours<C>.fixed_base_precompute(off_curve), InternalFault);
  EXPECT_THROW(ours<C>.generator_mul(unreduced), InternalFault);
  EXPECT_THROW(ours<C>.multi_scalar_mul(points, two_scalars, {}), InternalFault);
  EXPECT_THROW(ref<C>.multi_scalar_mul(points, two_scalars, {}), InternalFault);
}

// The switch itself, through the public interface: each curve's operations come from the
// active backend's table, and a fixed-base table stays with the backend that made it
// whichever is active when it is read.
TYPED_TEST(DifferentialTest, FixedBaseTablesFollowTheBackendTheyWereMadeUnder) {
  using C = TypeParam;
  const auto p = random_point<C>();
  const auto k = random_scalar<C>();
  const auto expected = ref<C>.point_mul(p, k);
  for (Backend made_under : {Backend::openssl, Backend::fast}) {
    for (Backend used_under : {Backend::openssl, Backend::fast}) {
      set_backend(made_under);
      EXPECT_EQ(active_backend(), made_under);
      const FixedBaseTable<C> table(p), identity_table(CurvePoint<C>::identity());
      EXPECT_EQ(&table.backend(), &active_operations<C>());
      EXPECT_EQ(table.precomputed() != nullptr, made_under == Backend::fast);
      set_backend(used_under);
      EXPECT_EQ(&active_operations<C>(), used_under == Backend::fast ? &fast_backend::Tables<C>::operations
                                                                      : &openssl_backend::Tables<C>::operations);
      EXPECT_EQ(point_mul(table, k), expected);
      EXPECT_TRUE(point_mul(identity_table, k).is_identity());
      std::vector<CurveScalar<C>> ks = {k, CurveScalar<C>{}};
      std::vector<CurvePoint<C>> out(2);
      point_mul_batch<C>(table, ks, out);
      EXPECT_EQ(out[0], expected);
      EXPECT_TRUE(out[1].is_identity());
    }
  }
  set_backend(Backend::fast);
}

// The secp521r1 ladders run incomplete Jacobian additions in every window but one: the
// scalars that reach the cases those formulas get wrong, or come closest. n − 18 is the one
// whose last window adds −9·P to −9·P (a doubling); 2^520 and its neighbours start at the
// top window, which the table takes with the complete formula; small multiples of 32 leave
// every window but one empty.
TEST(DifferentialP521Test, LadderEdgeScalarsAgree) {
  using C = P521;
  auto power = [](std::size_t bit) {
    CurveScalar<C> k;
    k.be[C::width - 1 - bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
    return k;
  };
  const std::vector<CurveScalar<C>> scalars = {
      n_minus<C>(18), n_minus<C>(9), n_minus<C>(18 + 32), n_minus<C>(18 - 32 + 64), small<C>(9), small<C>(18),
      power(520), ref<C>.scalar_add(power(520), small<C>(1)), ref<C>.scalar_sub(power(520), small<C>(1)),
      ref<C>.scalar_sub(CurveScalar<C>{}, power(520)), power(515), small<C>(32), small<C>(32 * 32)};
  for (const auto& p : {ref<C>.generator(), random_point<C>()}) {
    const FixedBaseTable<C> table(ours<C>, p);
    for (const auto& k : scalars) {
      const auto expected = ref<C>.point_mul(p, k);
      EXPECT_EQ(ours<C>.point_mul(p, k), expected) << scalar_to_hex(k);
      EXPECT_EQ(ours<C>.fixed_base_mul(table, k), expected) << scalar_to_hex(k);
    }
  }
  for (const auto& k : scalars) EXPECT_EQ(ours<C>.generator_mul(k), ref<C>.generator_mul(k)) << scalar_to_hex(k);
}

// P-256's generator runs on 7-bit windows: every pattern of a window (digits 0..64 and, with
// the carry, −63..−1) repeated in all of them, and the negations of those scalars.
TEST(P256Test, GeneratorWindowsAgreeOnEveryDigit) {
  std::vector<CurveScalar<P256>> scalars;
  for (std::uint32_t v = 0; v < 128; ++v) {
    scalars.push_back(window_pattern<P256>(v, 7));
    scalars.push_back(ref<P256>.scalar_negate(scalars.back()));
  }
  std::vector<CurvePoint<P256>> out(scalars.size());
  ours<P256>.generator_mul_batch(scalars, out, {});
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    EXPECT_EQ(out[i], ref<P256>.generator_mul(scalars[i])) << scalar_to_hex(scalars[i]);
  }
}

// The Jacobian additions with their masks: the identity on either side, opposite points and,
// where the caller allows it, equal points (never met by reduced scalars, but kept right).
TEST(P256Test, JacobianAdditionsHandleEveryKindOfPair) {
  namespace p256 = fast::p256;
  using Pts = fast::Points<P256>;
  const auto p = random_point<P256>(), q = random_point<P256>();
  const auto affine = [](const CurvePoint<P256>& point) {
    Pts::Affine a;
    EXPECT_NE(Pts::F::from_be(point.x, a.x) & Pts::F::from_be(point.y, a.y), 0u);
    return a;
  };
  // A Jacobian form with Z ≠ 1, so that the formulas meet unequal representations.
  const auto jacobian = [&](const CurvePoint<P256>& point) {
    if (point.infinity) return p256::Jacobian{};
    const Pts::Affine a = affine(point);
    const p256::Fe z = Pts::F::add(a.x, Pts::F::one()), zz = Pts::F::sqr(z);
    return p256::Jacobian{Pts::F::mul(a.x, zz), Pts::F::mul(a.y, Pts::F::mul(zz, z)), z};
  };
  const auto point = [](const p256::Jacobian& j) { return to_point<P256>(p256::to_projective(j)); };
  const auto id = CurvePoint<P256>::identity();
  const std::vector<std::pair<CurvePoint<P256>, CurvePoint<P256>>> pairs = {
      {p, q}, {p, p}, {p, ref<P256>.point_negate(p)}, {p, id}, {id, p}, {id, id}};
  for (const auto& [a, b] : pairs) {
    const auto expected = ref<P256>.point_add(a, b);
    const bool equal = !a.infinity && a == b;
    EXPECT_EQ(point(p256::add<true>(jacobian(a), jacobian(b))), expected);
    if (!equal) {
      EXPECT_EQ(point(p256::add<false>(jacobian(a), jacobian(b))), expected);
    }
    if (!b.infinity) {
      EXPECT_EQ(point(p256::add_mixed<true>(jacobian(a), affine(b), 0)), expected);
      if (!equal) {
        EXPECT_EQ(point(p256::add_mixed<false>(jacobian(a), affine(b), 0)), expected);
      }
    }
  }
  // An affine operand flagged as the identity leaves the other alone.
  EXPECT_EQ(point(p256::add_mixed<true>(jacobian(p), affine(q), ~std::uint64_t{0})), p);
  EXPECT_EQ(point(p256::dbl(jacobian(p))), ref<P256>.point_add(p, p));
  EXPECT_TRUE(point(p256::dbl(p256::Jacobian{})).infinity);
}

// The constant-time sum's own layers: the affine multiples made in batches, and sums over them
// on the edge scalars, each alone and all together, with points of small x, the generator,
// repeated points and opposite points among the terms.
TYPED_TEST(DifferentialTest, SecretSumLayersAgreeOnEdgeCases) {
  using C = TypeParam;
  using Points = fast::Points<C>;
  using Field = typename Points::F;
  using Value = typename fast::ScalarField<C>::Value;
  std::vector<CurvePoint<C>> base;
  for (std::uint8_t x = 1; base.size() < 2; ++x) {  // the first two x that lie on the curve
    std::array<std::uint8_t, 1 + C::width> sec1{};
    sec1[0] = 0x02;
    sec1[C::width] = x;
    if (auto p = ref<C>.point_from_sec1(sec1)) base.push_back(*p);
  }
  base.push_back(ref<C>.generator());
  base.push_back(random_point<C>());
  const auto affine = [](const CurvePoint<C>& p) {
    typename Points::Affine a;
    Field::from_be(p.x, a.x);
    Field::from_be(p.y, a.y);
    return a;
  };
  const auto value = [](const CurveScalar<C>& k) {
    Value v;
    fast::ScalarField<C>::from_be(k.be, v);
    return v;
  };

  std::vector<typename Points::Affine> base_affine;
  for (const auto& p : base) base_affine.push_back(affine(p));
  std::vector<typename Points::Affine> multiples(base.size() * fast::kWindowEntries);
  fast::make_multiples<C>(base_affine, multiples);
  for (std::size_t t = 0; t < base.size(); ++t)
    for (std::size_t j = 0; j < fast::kWindowEntries; ++j)
      EXPECT_EQ(to_point<C>(Points::from_affine(multiples[t * fast::kWindowEntries + j])),
                ref<C>.point_mul(base[t], small<C>(j + 1)))
          << t << " " << j;

  const auto scalars = edge_scalars<C>();
  for (const auto& k : scalars) {
    const Value v = value(k);
    EXPECT_EQ(to_point<C>(fast::secret_sum<C>(std::span(multiples).first(fast::kWindowEntries), {&v, 1})),
              ref<C>.point_mul(base[0], k))
        << scalar_to_hex(k);
  }

  std::vector<CurvePoint<C>> points;
  std::vector<typename Points::Affine> points_affine;
  std::vector<Value> values;
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    points.push_back(i % 4 == 1   ? points.back()
                     : i % 4 == 2 ? ref<C>.point_negate(points.back())
                                  : base[i % base.size()]);
    points_affine.push_back(affine(points.back()));
    values.push_back(value(scalars[i]));
  }
  EXPECT_EQ(to_point<C>(fast::secret_sum_of_points<C>(points_affine, values)),
            ref<C>.multi_scalar_mul(points, scalars, {}));
}

// Sums over shared multiples: the whole list and a prefix of it, with the identity, repeats,
// opposite points and zero scalars among the terms, a table that covers only part of the list
// (its end inside a chunk), and InternalFault for points that are not the table's.
TYPED_TEST(DifferentialTest, SecretSumsOverSharedMultiplesAgree) {
  using C = TypeParam;
  const std::size_t size = fast::kSecretSumChunk<C> + 45;
  const SumCase<C> c = sum_case<C>(size);
  const auto prefix = std::span(c.points).first(100);
  const auto prefix_scalars = std::span(c.scalars).first(100);
  const auto prefix_expected = ref<C>.multi_scalar_mul(prefix, prefix_scalars, {});
  for (std::size_t covered : {size, std::size_t{200}, size - 20}) {
    const MultiScalarTable<C> table(ours<C>, c.points, covered);
    ASSERT_EQ(static_cast<const fast::SecretSumMultiples<C>*>(table.precomputed())->covered(), covered);
    ProgressTotal progress;
    EXPECT_EQ(multi_scalar_mul_secret<C>(table, c.points, c.scalars, progress.callback()), c.expected) << covered;
    EXPECT_EQ(multi_scalar_mul<C>(table, c.points, c.scalars, progress.callback()), c.expected) << covered;
    EXPECT_EQ(progress.total, 2 * size);
    EXPECT_EQ(multi_scalar_mul_secret<C>(table, prefix, prefix_scalars), prefix_expected) << covered;
  }

  const MultiScalarTable<C> table(ours<C>, c.points);
  std::vector<CurvePoint<C>> other(c.points.begin(), c.points.begin() + 10);
  other[7] = ref<C>.point_add(other[7], ref<C>.generator());
  const std::vector<CurveScalar<C>> scalars(other.size(), small<C>(3));
  EXPECT_THROW(multi_scalar_mul_secret<C>(table, other, scalars), InternalFault);
  if (fast::lanes::kHasLanes<C> && fast::lanes::lanes_enabled()) {
    EXPECT_THROW(multi_scalar_mul<C>(table, other, scalars), InternalFault);
  }
  other[7] = CurvePoint<C>::identity();
  EXPECT_THROW(multi_scalar_mul_secret<C>(table, other, scalars), InternalFault);

  const MultiScalarTable<C> reference_table(ref<C>, c.points);
  EXPECT_EQ(reference_table.precomputed(), nullptr);
  EXPECT_EQ(multi_scalar_mul_secret<C>(reference_table, prefix, prefix_scalars), prefix_expected);
  EXPECT_EQ(multi_scalar_mul<C>(reference_table, prefix, prefix_scalars), prefix_expected);
}

// Sums under a public bound on the scalars, against the value the points' discrete logarithms
// give: bounds at and around the edges of the 5-bit windows (the top digit needs the bit above
// the bound), the bound of the values 0..count − 1 at counts around powers of two, the largest
// scalars within the bound, 0 and 1, over shared multiples and without them, at lengths around
// the chunk size; and a scalar just above the bound refused by both backends and by the layer.
TYPED_TEST(DifferentialTest, BoundedSecretSumsAgreeWithTheFullSum) {
  using C = TypeParam;
  const auto& known = KnownPoints<C>::get();
  const std::size_t chunk = fast::kSecretSumChunk<C>;
  struct Case {
    std::uint64_t count;  // the bound is that of 0 .. count − 1
    std::size_t terms;
  };
  const Case cases[] = {{1, 3},  {2, 4},         {16, 5},        {17, 5},     {32, 6},      {33, 6},
                        {1024, 7}, {1025, chunk - 1}, {10000, chunk + 1}, {65536, 9}, {65537, 9}};
  for (const Case& tc : cases) {
    const ScalarBound bound = ScalarBound::below(tc.count);
    const std::uint64_t top = (std::uint64_t{1} << bound.bits) - 1;
    std::vector<CurvePoint<C>> points;
    std::vector<CurveScalar<C>> scalars;
    CurveScalar<C> log_sum{};
    for (std::size_t i = 0; i < tc.terms; ++i) {
      const std::uint64_t values[] = {tc.count - 1, top, 0, 1, (i * 7919) % tc.count, top / 2 + 1};
      const CurveScalar<C> k = small<C>(values[i % 6] & top);
      points.push_back(i == 2 ? CurvePoint<C>::identity() : known.points[i]);
      scalars.push_back(k);
      if (i != 2) log_sum = ref<C>.scalar_add(log_sum, ref<C>.scalar_mul_mod_n(k, known.logs[i]));
    }
    const CurvePoint<C> expected = ref<C>.generator_mul(log_sum);
    const MultiScalarTable<C> table(ours<C>, points);
    ProgressTotal progress;
    EXPECT_EQ(ours<C>.bounded_secret_sum(nullptr, points, scalars, bound, progress.callback()), expected)
        << tc.count;
    EXPECT_EQ(progress.total, tc.terms);
    EXPECT_EQ(ours<C>.bounded_secret_sum(&table, points, scalars, bound, {}), expected) << tc.count;
    if (tc.terms < chunk) {
      EXPECT_EQ(ours<C>.multi_scalar_mul_secret(points, scalars, {}), expected) << tc.count;
      EXPECT_EQ(ref<C>.bounded_secret_sum(nullptr, points, scalars, bound, {}), expected) << tc.count;
    }

    scalars[1] = small<C>(top + 1);
    EXPECT_THROW(ours<C>.bounded_secret_sum(nullptr, points, scalars, bound, {}), InternalFault) << tc.count;
    EXPECT_THROW(ours<C>.bounded_secret_sum(&table, points, scalars, bound, {}), InternalFault) << tc.count;
    EXPECT_THROW(ref<C>.bounded_secret_sum(nullptr, points, scalars, bound, {}), InternalFault) << tc.count;
  }

  // A bound of the order's length or more takes every window.
  const std::vector<CurvePoint<C>> points(known.points.begin(), known.points.begin() + 3);
  const std::vector<CurveScalar<C>> scalars = {n_minus<C>(1), n_minus<C>(2), small<C>(7)};
  const auto expected = ref<C>.multi_scalar_mul(points, scalars, {});
  for (std::size_t bits : {fast::ScalarField<C>::bits, std::size_t{1000}})
    EXPECT_EQ(ours<C>.bounded_secret_sum(nullptr, points, scalars, ScalarBound{bits}, {}), expected) << bits;
  EXPECT_THROW(ours<C>.bounded_secret_sum(nullptr, points, scalars, ScalarBound{fast::ScalarField<C>::bits - 1}, {}),
               InternalFault);

  // The layer: one window holds the digits up to 16; 17 needs a second.
  using Points = fast::Points<C>;
  std::vector<typename Points::Affine> base(1), multiples(fast::kWindowEntries);
  Points::F::from_be(points[0].x, base[0].x);
  Points::F::from_be(points[0].y, base[0].y);
  fast::make_multiples<C>(base, multiples);
  const auto value = [](std::uint64_t v) {
    typename fast::ScalarField<C>::Value out;
    fast::ScalarField<C>::from_be(small<C>(v).be, out);
    return out;
  };
  const auto v16 = value(16), v17 = value(17);
  EXPECT_EQ(to_point<C>(fast::secret_sum<C>(multiples, {&v16, 1}, 1)), ref<C>.point_mul(points[0], small<C>(16)));
  EXPECT_EQ(to_point<C>(fast::secret_sum<C>(multiples, {&v17, 1}, 2)), ref<C>.point_mul(points[0], small<C>(17)));
  EXPECT_THROW(fast::secret_sum<C>(multiples, {&v17, 1}, 1), InternalFault);
}

// secp256k1's multiplication by the endomorphism: scalars whose halves k1, k2 (k = k1 + λ·k2)
// sit at the ends of their range or are zero, on the generator, a random point and points of
// the smallest x.
TEST(Secp256k1EndomorphismTest, MultiplicationAgreesWhereTheSplitIsAtItsEdges) {
  using C = Secp256k1;
  const char* const scalar_hex[] = {
      "5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd73",  // 1 + λ: both halves 0
      "5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd72",  // λ
      "ac9c52b33fa3cf1f5ad9e3fd77ed9ba4a880b9fc8ec739c2e0cfc810b51283cf",  // n − λ
      "d73d91677aa496c8f13422a186006b7817787a37ac2c3e85d47248dc6e7c538c",  // halves 2^127 − 1, −2^127
      "28c26e98855b69370ecbdd5e79ff9486a33662af031c61b5eb6015b061b9edb5",  // halves −2^127, 2^127 − 1
      "5363ad4cc05c30e0a5261c028812645c122e22ea20816678df02967c1b23bd71",  // halves 2^128 − 1, 0
      "01ded01bb5a55e72878e614594133b4acbc15d8c1a48a30d08426b1b57afe20b",  // halves 0, −(2^128 − 1)
      "a4e88a7dcb13034ec2bdd6bf7c118d67589ae84826ba29e4b5c2c1dcde9798dd",  // halves ∓(2^128 − 1)
      "35a9fbcdef89178d565c21d56885111c06b172101e4a3c07914e4537b544a580",  // widest k1 of 200,000 draws
      "a30ad020bd76916d133767559351f31818394f4e8e008883987b96aef611eb28",  // widest k2 of 200,000 draws
      "0000000000000000000000000000000100000000000000000000000000000000",  // 2^128
      "8000000000000000000000000000000000000000000000000000000000000000",  // 2^255
  };
  std::vector<CurvePoint<C>> points = {ref<C>.generator(), random_point<C>()};
  for (const char* x : {"01", "02", "03"})
    points.push_back(point_from_hex<C>(std::string("02") + std::string(62, '0') + x).value());
  for (const auto& p : points) {
    for (const char* hex : scalar_hex) {
      const CurveScalar<C> k = scalar_from_hex<C>(hex).value();
      EXPECT_EQ(ours<C>.point_mul(p, k), ref<C>.point_mul(p, k)) << hex << " · " << point_to_hex(p);
    }
  }
}

// The mixed addition of the multiplication in every case it must cover: a sum, P + P, P − P,
// P + λP, P − λP (y2 = −y1 with x2 = β·x1, where the ordinary slope is 0/0) and the identity
// plus Q, with P in Jacobian form at a Z other than 1.
TEST(Secp256k1EndomorphismTest, MixedAdditionCoversDoublingOppositesAndTheIdentity) {
  using C = Secp256k1;
  namespace k1 = fast::secp256k1;
  using F = k1::F;
  const auto affine = [](const CurvePoint<C>& p) {
    k1::Affine a;
    F::from_be(p.x, a.x);
    F::from_be(p.y, a.y);
    return a;
  };
  const auto point = [](const k1::Jacobian& j) {
    const typename fast::Points<C>::Projective h = {F::mul(j.x, j.z), j.y, F::mul(F::sqr(j.z), j.z)};
    return to_point<C>(h);
  };
  const CurvePoint<C> p = random_point<C>(), other = random_point<C>();
  const CurvePoint<C> lambda_p = ref<C>.point_mul(p, scalar_from_hex<C>(
      "5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd72").value());
  const k1::Affine pa = affine(p);
  const F::Element z = F::constant("1234567890abcdef1234567890abcdef");
  const k1::Jacobian pj = {F::mul(pa.x, F::sqr(z)), F::mul(pa.y, F::mul(F::sqr(z), z)), z};
  EXPECT_EQ(point(pj), p);
  const struct {
    const char* name;
    CurvePoint<C> q;
  } cases[] = {{"P + Q", other},
               {"P + P", p},
               {"P - P", ref<C>.point_negate(p)},
               {"P + lambda P", lambda_p},
               {"P - lambda P", ref<C>.point_negate(lambda_p)}};
  for (const auto& c : cases) {
    EXPECT_EQ(point(k1::add_mixed(pj, affine(c.q))), ref<C>.point_add(p, c.q)) << c.name;
  }
  const k1::Jacobian identity = {F::zero(), F::one(), F::zero()};
  EXPECT_EQ(point(k1::add_mixed(identity, affine(other))), other);
  EXPECT_EQ(point(k1::dbl(identity)), CurvePoint<C>::identity());
  EXPECT_EQ(point(k1::dbl(pj)), ref<C>.point_add(p, p));
}

}  // namespace
}  // namespace korvel::crypto
