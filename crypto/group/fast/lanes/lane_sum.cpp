#include "crypto/group/fast/lanes/lane_sum.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "crypto/group/fast/lanes/lane_points.hpp"
#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast::lanes {

bool lanes_available() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0) return false;
  // XCR0: the SSE, AVX and the three AVX-512 states (opmask, upper halves, upper registers).
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 0xE6) != 0xE6) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512IFMA) != 0;
#else
  return false;
#endif
}

namespace {

// One vector of eight limbs in memory.
struct alignas(64) Block {
  std::uint64_t w[8];
};

// Scratch space a pool thread keeps from chunk to chunk, wiped as the scalar sum's is: the
// digits after each sum, every list when the thread gives it back.
template <class C>
struct LaneScratch {
  WipingVector<Block> table;  // group g, entry j, coordinate c, limb i at ((16g + j)·2 + c)·L + i
  SecretVector<std::uint8_t> digits;  // window i, group g, lane l at (i·groups + g)·8 + l
  WipingVector<Affine<C>> multiples;
};

template <class C>
LaneScratch<C>& lane_scratch() {
  thread_local LaneScratch<C> s;
  return s;
}

template <class C>
[[gnu::target("avx512f,avx512ifma")]] void store_block(Block* out, const LaneFe<C, 2>& v) {
  for (std::size_t i = 0; i < LaneParams<C>::L; ++i) _mm512_store_si512(out[i].w, v.l[i]);
}

template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::always_inline]] inline LaneFe<C, 2> load_block(const Block* in) {
  LaneFe<C, 2> v;
  for (std::size_t i = 0; i < LaneParams<C>::L; ++i) v.l[i] = _mm512_load_si512(in[i].w);
  return v;
}

// The chunk's multiples in lane layout: lane l of group g holds term 8g + l, and the lanes
// past the last term repeat the group's first term (their digits are zero).
template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] void make_lane_table(const Affine<C>* multiples, std::size_t m,
                                                                       WipingVector<Block>& table) {
  constexpr std::size_t L = LaneParams<C>::L;
  const std::size_t groups = (m + 7) / 8;
  table.resize(groups * kWindowEntries * 2 * L);
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t j = 0; j < kWindowEntries; ++j) {
      const typename Points<C>::Fe* x[8];
      const typename Points<C>::Fe* y[8];
      for (std::size_t l = 0; l < 8; ++l) {
        const std::size_t t = 8 * g + l < m ? 8 * g + l : 8 * g;
        x[l] = &multiples[t * kWindowEntries + j].x;
        y[l] = &multiples[t * kWindowEntries + j].y;
      }
      Block* out = table.data() + (g * kWindowEntries + j) * 2 * L;
      store_block<C>(out, LaneField<C>::load(x));
      store_block<C>(out + L, LaneField<C>::load(y));
    }
  }
}

// The digits of the lowest `windows` windows in lane layout, magnitude (0..16) in the low five
// bits and sign in the top bit, zero in the lanes past the last term. Returns the magnitudes of
// the windows above OR-ed together: zero when every scalar fits.
template <class C>
std::uint32_t recode_lanes(const Scalar<C>* scalars, std::size_t m, std::size_t windows,
                           SecretVector<std::uint8_t>& digits) {
  const std::size_t groups = (m + 7) / 8;
  digits.clear();
  digits.resize(windows * groups * 8);
  SignedDigits<C> d;
  std::uint32_t beyond = 0;
  for (std::size_t t = 0; t < m; ++t) {
    recode<C>(scalars[t], d);
    for (std::size_t i = 0; i < windows; ++i)
      digits[(i * groups + t / 8) * 8 + t % 8] = static_cast<std::uint8_t>(d.magnitude[i] | (d.negative[i] & 0x80));
    for (std::size_t i = windows; i < SignedDigits<C>::count; ++i) beyond |= d.magnitude[i];
  }
  secure_wipe(&d, sizeof d);
  return beyond;
}

// One window of eight terms: each lane's digit (magnitude 0..16, sign in the top bit) picks
// its multiple by a full scan of the 16 that `entries` gives, negated by the sign, and adds it
// to the lane's accumulator with the complete formula; a zero digit keeps the accumulator.
// Its temporaries are wiped when it goes.
template <class C>
struct WindowStep {
  using LF = LaneField<C>;
  using LP = LanePoints<C>;
  LaneFe<C, 2> b;
  __m512i magnitude_bits, sign_bit;
  typename LP::Projective sum;
  typename LP::Affine e;
  LaneFe<C, 2> ex, ey;

  KORVEL_LANES WindowStep() : magnitude_bits(_mm512_set1_epi64(0x1F)), sign_bit(_mm512_set1_epi64(0x80)) {
    const typename Points<C>::Fe* b_lanes[8];
    for (auto& lane : b_lanes) lane = &Points<C>::b;
    b = LF::load(b_lanes);
  }
  WindowStep(const WindowStep&) = delete;
  WindowStep& operator=(const WindowStep&) = delete;
  ~WindowStep() {
    secure_wipe(&sum, sizeof sum);
    secure_wipe(&e, sizeof e);
    secure_wipe(&ex, sizeof ex);
    secure_wipe(&ey, sizeof ey);
  }

  // entries.x(j) and entries.y(j): the lanes' coordinates of multiple j + 1.
  template <class Entries>
  KORVEL_LANES void add(typename LP::Projective& acc, const std::uint8_t* lane_digits, const Entries& entries) {
    const __m512i d =
        _mm512_maskz_cvtepu8_epi64(0xFF, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lane_digits)));
    const __m512i magnitude = _mm512_and_si512(d, magnitude_bits);
    // Every entry read; each lane keeps the one its digit names (entry 0 for a zero digit,
    // whose sum is discarded below).
    ex = entries.x(0);
    ey = entries.y(0);
    for (std::size_t j = 1; j < kWindowEntries; ++j) {
      const __mmask8 hit = _mm512_cmpeq_epi64_mask(magnitude, _mm512_set1_epi64(static_cast<long long>(j + 1)));
      ex = LF::blend(hit, ex, entries.x(j));
      ey = LF::blend(hit, ey, entries.y(j));
    }
    const __mmask8 negative = _mm512_test_epi64_mask(d, sign_bit);
    e.x = LF::template widen<4>(ex);
    e.y = LF::blend(negative, LF::template widen<4>(ey), LF::template widen<4>(LF::neg(ey)));
    sum = LP::add_mixed(acc, e, b);
    acc = LP::blend(_mm512_test_epi64_mask(magnitude, magnitude), acc, sum);
  }
};

// The eight lane accumulators out of the lanes.
template <class C>
KORVEL_LANES void store_lanes(const typename LanePoints<C>::Projective& acc, Projective<C> (&parts)[8]) {
  typename Points<C>::Fe* x[8];
  typename Points<C>::Fe* y[8];
  typename Points<C>::Fe* z[8];
  for (std::size_t l = 0; l < 8; ++l) x[l] = &parts[l].x, y[l] = &parts[l].y, z[l] = &parts[l].z;
  LaneField<C>::store(acc.x, x);
  LaneField<C>::store(acc.y, y);
  LaneField<C>::store(acc.z, z);
}

// A group's 16 multiples in the chunk's lane table, one vector per limb.
template <class C>
struct LaneTableEntries {
  const Block* group;
  KORVEL_LANES LaneFe<C, 2> x(std::size_t j) const { return load_block<C>(group + j * 2 * LaneParams<C>::L); }
  KORVEL_LANES LaneFe<C, 2> y(std::size_t j) const {
    return load_block<C>(group + j * 2 * LaneParams<C>::L + LaneParams<C>::L);
  }
};

template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] Projective<C> lane_sum(const WipingVector<Block>& table,
                                                                         const SecretVector<std::uint8_t>& digits,
                                                                         std::size_t groups, std::size_t windows) {
  using LP = LanePoints<C>;
  constexpr std::size_t L = LaneParams<C>::L;
  WindowStep<C> step;
  typename LP::Projective acc = LP::identity();
  for (std::size_t i = windows; i-- > 0;) {
    if (i != windows - 1)
      for (std::size_t s = 0; s < kWindowBits; ++s) acc = LP::dbl(acc, step.b);
    for (std::size_t g = 0; g < groups; ++g)
      step.add(acc, digits.data() + (i * groups + g) * 8,
               LaneTableEntries<C>{table.data() + g * kWindowEntries * 2 * L});
  }
  Projective<C> parts[8];
  store_lanes<C>(acc, parts);
  Projective<C> total = parts[0];
  for (std::size_t l = 1; l < 8; ++l) total = Points<C>::add(total, parts[l]);
  secure_wipe(parts, sizeof parts);
  secure_wipe(&acc, sizeof acc);
  return total;
}

template <class C>
Projective<C> sum_of_multiples(std::span<const Affine<C>> multiples, std::span<const Scalar<C>> scalars,
                               std::size_t windows, LaneScratch<C>& s) {
  const std::size_t m = scalars.size();
  require(multiples.size() == m * kWindowEntries, "secret_sum: 16 multiples per term");
  require(windows >= 1 && windows <= kAllWindows<C>, "secret_sum: a window count out of range");
  if (m == 0) return Points<C>::identity();
  // Only the aggregate is branched on, and only a caller's broken bound makes it non-zero.
  if (recode_lanes<C>(scalars.data(), m, windows, s.digits) != 0) {
    secure_wipe(s.digits.data(), s.digits.size());
    throw InternalFault("secret_sum: a scalar above its bound");
  }
  make_lane_table<C>(multiples.data(), m, s.table);
  const Projective<C> r = lane_sum<C>(s.table, s.digits, (m + 7) / 8, windows);
  secure_wipe(s.digits.data(), s.digits.size());
  return r;
}

// A fixed-base table in lane form, every entry's limbs once (each is broadcast to all lanes):
// window i, multiple j + 1, coordinate c, limb l at ((16i + j)·2 + c)·L + l.
template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] void make_broadcast_table(const MultiplesTable<C>& table,
                                                                            WipingVector<std::uint64_t>& out) {
  constexpr std::size_t L = LaneParams<C>::L;
  const std::size_t entries = table.entries.size();
  require(entries == kAllWindows<C> * kWindowEntries, "fixed-base table of the wrong size");
  out.resize(entries * 2 * L);
  alignas(64) std::uint64_t limbs[L][8];
  for (std::size_t e = 0; e < entries; e += 8) {
    for (std::size_t c = 0; c < 2; ++c) {
      const typename Points<C>::Fe* v[8];
      for (std::size_t l = 0; l < 8; ++l) {
        const Affine<C>& a = table.entries[std::min(e + l, entries - 1)];
        v[l] = c == 0 ? &a.x : &a.y;
      }
      const LaneFe<C, 2> lanes = LaneField<C>::load(v);
      for (std::size_t i = 0; i < L; ++i) _mm512_store_si512(limbs[i], lanes.l[i]);
      for (std::size_t l = 0; l < 8 && e + l < entries; ++l)
        for (std::size_t i = 0; i < L; ++i) out[((e + l) * 2 + c) * L + i] = limbs[i][l];
    }
  }
}

template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::always_inline]] inline LaneFe<C, 2> broadcast_entry(const std::uint64_t* in) {
  LaneFe<C, 2> v;
  for (std::size_t i = 0; i < LaneParams<C>::L; ++i) v.l[i] = _mm512_set1_epi64(static_cast<long long>(in[i]));
  return v;
}

// A window's 16 multiples of a fixed-base table, each broadcast to all lanes.
template <class C>
struct BroadcastEntries {
  const std::uint64_t* window;
  KORVEL_LANES LaneFe<C, 2> x(std::size_t j) const { return broadcast_entry<C>(window + j * 2 * LaneParams<C>::L); }
  KORVEL_LANES LaneFe<C, 2> y(std::size_t j) const {
    return broadcast_entry<C>(window + j * 2 * LaneParams<C>::L + LaneParams<C>::L);
  }
};

// k·P for the eight scalars of each group, from P's table: per window one scan of its 16
// entries with per-lane masks and one lane complete mixed addition; no doublings.
template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] void lane_table_products(const WipingVector<std::uint64_t>& table,
                                                                           const SecretVector<std::uint8_t>& digits,
                                                                           std::size_t groups, Projective<C>* out,
                                                                           std::size_t n) {
  using LP = LanePoints<C>;
  constexpr std::size_t L = LaneParams<C>::L, windows = kAllWindows<C>;
  WindowStep<C> step;
  typename LP::Projective acc;
  Projective<C> parts[8];
  for (std::size_t g = 0; g < groups; ++g) {
    acc = LP::identity();
    for (std::size_t i = 0; i < windows; ++i)
      step.add(acc, digits.data() + (i * groups + g) * 8,
               BroadcastEntries<C>{table.data() + i * kWindowEntries * 2 * L});
    store_lanes<C>(acc, parts);
    for (std::size_t l = 0; l < 8 && 8 * g + l < n; ++l) out[8 * g + l] = parts[l];
  }
  secure_wipe(parts, sizeof parts);
  secure_wipe(&acc, sizeof acc);
}

// The same for the batch products: the digits wiped after each batch, both lists when the
// thread gives them back.
template <class C>
struct TableScratch {
  WipingVector<std::uint64_t> table;
  SecretVector<std::uint8_t> digits;
};

}  // namespace

template <class C>
void lane_table_mul_batch(const MultiplesTable<C>& table, std::span<const Scalar<C>> scalars,
                          std::span<Projective<C>> out) {
  require(scalars.size() == out.size(), "batch: lists of different lengths");
  const std::size_t n = scalars.size();
  if (n == 0) return;
  thread_local TableScratch<C> s;
  recode_lanes<C>(scalars.data(), n, kAllWindows<C>, s.digits);
  make_broadcast_table<C>(table, s.table);
  lane_table_products<C>(s.table, s.digits, (n + 7) / 8, out.data(), n);
  secure_wipe(s.digits.data(), s.digits.size());
}

template <class C>
Projective<C> lane_secret_sum(std::span<const Affine<C>> multiples, std::span<const Scalar<C>> scalars,
                              std::size_t windows) {
  return sum_of_multiples<C>(multiples, scalars, windows, lane_scratch<C>());
}

template <class C>
Projective<C> lane_secret_sum_of_points(std::span<const Affine<C>> points, std::span<const Scalar<C>> scalars,
                                        std::size_t windows) {
  require(points.size() == scalars.size(), "secret_sum: lists of different lengths");
  LaneScratch<C>& s = lane_scratch<C>();
  s.multiples.resize(points.size() * kWindowEntries);
  make_multiples<C>(points, s.multiples);
  return sum_of_multiples<C>(s.multiples, scalars, windows, s);
}

#define KORVEL_INSTANTIATE(C)                                                                                       \
  template Projective<C> lane_secret_sum<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>, std::size_t); \
  template Projective<C> lane_secret_sum_of_points<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>,    \
                                                      std::size_t);                                              \
  template void lane_table_mul_batch<C>(const MultiplesTable<C>&, std::span<const Scalar<C>>, std::span<Projective<C>>);
KORVEL_INSTANTIATE(P384)
KORVEL_INSTANTIATE(P521)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::fast::lanes
