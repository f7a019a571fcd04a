#include "crypto/group/fast/msm_secret.hpp"

#include <type_traits>

#ifdef KORVEL_FAST_ADX
#include <immintrin.h>
#endif

#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast {
namespace {

template <class C>
using Fe = typename Points<C>::Fe;

// The new multiples of one batch: out = a + b, or 2a where a and b are the same entry.
template <class C>
struct AffineSum {
  const Affine<C>* a;
  const Affine<C>* b;
  Affine<C>* out;
};

// Every sum of the batch with one shared inversion (Montgomery's trick). The points are
// public multiples of points of prime order, so no sum meets the identity or a doubling in
// disguise; a zero denominator would be a broken invariant.
template <class C>
void add_affine_batch(std::span<const AffineSum<C>> sums, WipingVector<Fe<C>>& numerator,
                      WipingVector<Fe<C>>& prefix) {
  using F = typename Points<C>::F;
  const std::size_t n = sums.size();
  numerator.resize(n);
  prefix.resize(n);
  Fe<C> acc = F::one();
  for (std::size_t i = 0; i < n; ++i) {
    const AffineSum<C>& s = sums[i];
    Fe<C> denominator;
    if (s.a == s.b) {
      // λ = (3x² + a) / 2y.
      const Fe<C> xx = F::sqr(s.a->x);
      Fe<C> num = F::add(F::add(xx, xx), xx);
      if constexpr (CurveParams<C>::a_is_minus_3) num = F::sub(num, F::add(F::add(F::one(), F::one()), F::one()));
      numerator[i] = num;
      denominator = F::add(s.a->y, s.a->y);
    } else {
      numerator[i] = F::sub(s.b->y, s.a->y);
      denominator = F::sub(s.b->x, s.a->x);
    }
    // prefix[i] holds the product of the denominators before i; numerator[i] is scaled later.
    prefix[i] = acc;
    acc = F::mul(acc, denominator);
  }
  require(F::is_zero(acc) == 0, "multiples of a point meet the identity");
  Fe<C> inverse = F::inv(acc);  // of the product of all denominators
  for (std::size_t i = n; i-- > 0;) {
    const AffineSum<C>& s = sums[i];
    const Fe<C> denominator = s.a == s.b ? F::add(s.a->y, s.a->y) : F::sub(s.b->x, s.a->x);
    const Fe<C> lambda = F::mul(numerator[i], F::mul(inverse, prefix[i]));
    inverse = F::mul(inverse, denominator);
    const Fe<C> x = F::sub(F::sub(F::sqr(lambda), s.a->x), s.b->x);
    const Fe<C> y = F::sub(F::mul(lambda, F::sub(s.a->x, x)), s.a->y);
    s.out->x = x;
    s.out->y = y;
  }
}

// The multiple |digit|·P from one term's 16 affine multiples, reading all of them; some
// entry for 0, which the caller discards.
template <class C>
Affine<C> lookup_portable(const Affine<C>* multiples, std::uint32_t magnitude) {
  Affine<C> r = multiples[0];
  for (std::uint32_t j = 1; j < kWindowEntries; ++j) Points<C>::select(r, multiples[j], equal_mask(magnitude, j + 1));
  return r;
}

#ifdef KORVEL_FAST_ADX
// The same scan in 256-bit words, a fifth of the instructions; zero for 0. The points are
// whole 64-bit words, a multiple of two of them on every curve.
template <class C>
[[gnu::target("avx2")]] Affine<C> lookup_avx2(const Affine<C>* multiples, std::uint32_t magnitude) {
  constexpr std::size_t words = sizeof(Affine<C>) / 8, wide = words / 4, narrow = words % 4 / 2;
  static_assert(sizeof(Affine<C>) % 16 == 0 && std::is_trivially_copyable_v<Affine<C>>);
  __m256i acc[wide];
  for (std::size_t v = 0; v < wide; ++v) acc[v] = _mm256_setzero_si256();
  __m128i rest = _mm_setzero_si128();
  const auto* base = reinterpret_cast<const std::uint8_t*>(multiples);
  for (std::uint32_t j = 0; j < kWindowEntries; ++j) {
    const std::uint64_t mask = equal_mask(magnitude, j + 1);
    const __m256i m = _mm256_set1_epi64x(static_cast<long long>(mask));
    const std::uint8_t* entry = base + j * sizeof(Affine<C>);
    for (std::size_t v = 0; v < wide; ++v)
      acc[v] = _mm256_or_si256(acc[v], _mm256_and_si256(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry + 32 * v))));
    if constexpr (narrow != 0)
      rest = _mm_or_si128(rest, _mm_and_si128(_mm256_castsi256_si128(m),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + 32 * wide))));
  }
  Affine<C> r;
  auto* out = reinterpret_cast<std::uint8_t*>(&r);
  for (std::size_t v = 0; v < wide; ++v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * v), acc[v]);
  if constexpr (narrow != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * wide), rest);
  return r;
}

inline bool detect_avx2() { return __builtin_cpu_supports("avx2"); }
inline const bool has_avx2 = detect_avx2();
#endif

// The vector scan goes with the assembly fields, so that the portable run tests the other.
template <class C>
Affine<C> lookup(const Affine<C>* multiples, std::uint32_t magnitude) {
#ifdef KORVEL_FAST_ADX
  if (has_avx2 && use_adx) return lookup_avx2<C>(multiples, magnitude);
#endif
  return lookup_portable<C>(multiples, magnitude);
}

// acc = 32·acc. On the a = −3 curves the five doublings run in Jacobian form, which pays for
// the two conversions several times over.
template <class C>
void double_window(Projective<C>& acc) {
  if constexpr (CurveParams<C>::a_is_minus_3) {
    typename Points<C>::Jacobian j = Points<C>::to_jacobian(acc);
    for (std::size_t s = 0; s < kWindowBits; ++s) j = Points<C>::dbl_jacobian(j);
    acc = Points<C>::from_jacobian(j);
    secure_wipe(&j, sizeof j);
  } else {
    for (std::size_t s = 0; s < kWindowBits; ++s) acc = Points<C>::dbl(acc);
  }
}

// Scratch space that a pool thread keeps from one chunk to the next: a chunk's lists are a
// few hundred kilobytes, which the allocator would otherwise map and fault in for every chunk.
// The digits are the scalars' and are wiped after each sum; every list is wiped when the
// thread gives it back, the public ones too, so that no scratch list of any kind leaves a
// pool thread unwiped.
template <class C>
struct Scratch {
  WipingVector<Affine<C>> multiples;
  WipingVector<AffineSum<C>> sums;
  WipingVector<Fe<C>> numerator, prefix;
  SecretVector<std::uint8_t> digits;
};

template <class C>
Scratch<C>& scratch() {
  thread_local Scratch<C> s;
  return s;
}

// The digits of every term in the lowest `windows` windows, window by window: digit i of term t
// at i·m + t, its magnitude (0..16) in the low five bits and its sign in the top bit. Returns
// the magnitudes of the windows above, OR-ed together: zero when every scalar fits.
template <class C>
std::uint32_t recode_all(std::span<const Scalar<C>> scalars, std::size_t windows, SecretVector<std::uint8_t>& out) {
  const std::size_t m = scalars.size();
  out.resize(windows * m);
  SignedDigits<C> d;
  std::uint32_t beyond = 0;
  for (std::size_t t = 0; t < m; ++t) {
    recode<C>(scalars[t], d);
    for (std::size_t i = 0; i < windows; ++i)
      out[i * m + t] = static_cast<std::uint8_t>(d.magnitude[i] | (d.negative[i] & 0x80));
    for (std::size_t i = windows; i < SignedDigits<C>::count; ++i) beyond |= d.magnitude[i];
  }
  secure_wipe(&d, sizeof d);
  return beyond;
}

template <class C>
void make_multiples_into(std::span<const Affine<C>> points, std::span<Affine<C>> out, Scratch<C>& s) {
  const std::size_t m = points.size();
  require(out.size() == m * kWindowEntries, "make_multiples: output of the wrong size");
  if (m == 0) return;
  for (std::size_t t = 0; t < m; ++t) out[t * kWindowEntries] = points[t];
  // From the multiples 1..h of every point, h + 1..2h: (h + j)·P = h·P + j·P, and 2h·P by
  // doubling h·P; one batch, and one inversion, per doubling of h.
  for (std::size_t h = 1; h < kWindowEntries; h *= 2) {
    s.sums.clear();
    for (std::size_t t = 0; t < m; ++t) {
      Affine<C>* row = out.data() + t * kWindowEntries;
      for (std::size_t j = 1; j <= h; ++j) s.sums.push_back({row + h - 1, row + j - 1, row + h + j - 1});
    }
    add_affine_batch<C>(s.sums, s.numerator, s.prefix);
  }
}

template <class C>
Projective<C> sum_with_multiples(std::span<const Affine<C>> multiples, std::span<const Scalar<C>> scalars,
                                 std::size_t windows, SecretVector<std::uint8_t>& digits) {
  const std::size_t m = scalars.size();
  require(multiples.size() == m * kWindowEntries, "secret_sum: 16 multiples per term");
  require(windows >= 1 && windows <= kAllWindows<C>, "secret_sum: a window count out of range");
  if (m == 0) return Points<C>::identity();
  // Only the aggregate is branched on, and only a caller's broken bound makes it non-zero.
  if (recode_all<C>(scalars, windows, digits) != 0) {
    secure_wipe(digits.data(), digits.size());
    throw InternalFault("secret_sum: a scalar above its bound");
  }
  Projective<C> acc = Points<C>::identity(), sum;
  Affine<C> e;
  for (std::size_t i = windows; i-- > 0;) {
    if (i != windows - 1) double_window<C>(acc);
    const std::uint8_t* row = digits.data() + i * m;
    for (std::size_t t = 0; t < m; ++t) {
      const std::uint32_t magnitude = row[t] & 0x1F;
      e = lookup<C>(multiples.data() + t * kWindowEntries, magnitude);
      Points<C>::negate_if(e, mask_of_bit(row[t] >> 7));
      sum = Points<C>::add_mixed(acc, e);
      Points<C>::select(acc, sum, ~zero_mask(magnitude));
    }
  }
  secure_wipe(&e, sizeof e);
  secure_wipe(&sum, sizeof sum);
  secure_wipe(digits.data(), digits.size());
  return acc;
}

}  // namespace

template <class C>
void make_multiples(std::span<const Affine<C>> points, std::span<Affine<C>> out) {
  make_multiples_into<C>(points, out, scratch<C>());
}

template <class C>
Projective<C> secret_sum(std::span<const Affine<C>> multiples, std::span<const Scalar<C>> scalars,
                         std::size_t windows) {
  return sum_with_multiples<C>(multiples, scalars, windows, scratch<C>().digits);
}

template <class C>
Projective<C> secret_sum_of_points(std::span<const Affine<C>> points, std::span<const Scalar<C>> scalars,
                                   std::size_t windows) {
  require(points.size() == scalars.size(), "secret_sum: lists of different lengths");
  Scratch<C>& s = scratch<C>();
  if (s.multiples.size() < points.size() * kWindowEntries) s.multiples.resize(points.size() * kWindowEntries);
  const std::span<Affine<C>> multiples = std::span(s.multiples).first(points.size() * kWindowEntries);
  make_multiples_into<C>(points, multiples, s);
  return sum_with_multiples<C>(multiples, scalars, windows, s.digits);
}

#define KORVEL_INSTANTIATE(C)                                                                                \
  template void make_multiples<C>(std::span<const Affine<C>>, std::span<Affine<C>>);                         \
  template Projective<C> secret_sum<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>, std::size_t); \
  template Projective<C> secret_sum_of_points<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>, std::size_t);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::fast
