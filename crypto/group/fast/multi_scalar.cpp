#include "crypto/group/fast/multi_scalar.hpp"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "crypto/support/error.hpp"

namespace korvel::crypto::fast {
namespace {

constexpr int kNafWidth = 5;
constexpr std::size_t kOddMultiples = 1 << (kNafWidth - 2);  // P, 3P, ..., 15P

// Width-5 NAF, lowest digit first: every non-zero digit is odd and in [−15, 15], and any
// two non-zero digits are at least 5 positions apart.
template <class C>
std::vector<std::int8_t> naf(const Scalar<C>& k) {
  constexpr std::size_t n = ScalarField<C>::N;
  std::vector<std::int8_t> digits(ScalarField<C>::bits + 1, 0);
  Scalar<C> v = k;  // v + 15 < 2^(64n) for every order here
  for (std::size_t i = 0; zero_mask(v) == 0; ++i) {
    require(i < digits.size(), "naf: digit out of range");
    if (v[0] & 1) {
      int d = static_cast<int>(v[0] & 31);
      if (d >= 16) d -= 32;
      digits[i] = static_cast<std::int8_t>(d);
      Scalar<C> delta{static_cast<std::uint64_t>(d < 0 ? -d : d)};
      if (d > 0) {
        sub_borrow(v, v, delta);
      } else {
        add_carry(v, v, delta);
      }
    }
    for (std::size_t j = 0; j < n; ++j) v[j] = (v[j] >> 1) | (j + 1 < n ? v[j + 1] << 63 : 0);
  }
  return digits;
}

template <class C>
void add_signed(Projective<C>& acc, const Projective<C>& multiple, int digit) {
  acc = Points<C>::add(acc, digit > 0 ? multiple : Points<C>::negate(multiple));
}

template <class C>
std::size_t bucket_cost(std::size_t terms, std::size_t c) {
  // In field products, per window: about 7 per term (a batched affine addition) and 27 per
  // bucket (a mixed and a full projective addition in the running sum).
  return pippenger_windows<C>(c) * (7 * terms + 27 * (std::size_t{1} << (c - 1)));
}

// The buckets of one window in projective form, for windows that reach few buckets.
template <class C>
class ProjectiveBuckets {
 public:
  explicit ProjectiveBuckets(std::size_t count) : points_(count), filled_(count, 0) {}
  void add(std::size_t bucket, const Affine<C>& p) {
    points_[bucket] = filled_[bucket] ? Points<C>::add_mixed(points_[bucket], p) : Points<C>::from_affine(p);
    filled_[bucket] = 1;
  }
  void finish() {}
  bool filled(std::size_t bucket) const { return filled_[bucket] != 0; }
  void add_to(Projective<C>& running, std::size_t bucket) const { running = Points<C>::add(running, points_[bucket]); }

 private:
  std::vector<Projective<C>> points_;
  std::vector<std::uint8_t> filled_;
};

// The buckets of one window in affine form. Additions into them are collected and done in
// batches that share one inversion (Montgomery's trick), so that an affine sum costs about
// six field products against thirteen for a mixed projective one. A bucket takes part in at
// most one addition per batch: a point for a busy bucket waits for the next batch.
//
// When the points crowd into a few buckets (the top windows, where short scalars leave only a
// few digits; many equal scalars), the waiting list outgrows what the next batches could take,
// each of them a handful of additions for a whole inversion. Those points go into a projective
// sum of their bucket's own instead, added to the affine part when the window is summed.
template <class C>
class AffineBuckets {
 public:
  // At most a quarter of the buckets are busy when a batch is done, so that few points wait.
  explicit AffineBuckets(std::size_t count)
      : points_(count),
        state_(count, kEmpty),
        batch_(std::clamp<std::size_t>(count / 4, 1, kMaxBatch)),
        spilled_(count),
        spilled_filled_(count, 0) {}

  void add(std::size_t bucket, const Affine<C>& p) {
    schedule(static_cast<std::uint32_t>(bucket), p);
    if (pending_.size() >= batch_) {
      flush();
    } else if (deferred_.size() >= batch_) {
      spill();
    }
  }

  void finish() {
    while (!pending_.empty()) {
      // What still waits could only go a few points per batch once the pending list is short.
      if (deferred_.size() > pending_.size()) spill();
      flush();
    }
  }

  bool filled(std::size_t bucket) const { return state_[bucket] == kFilled || spilled_filled_[bucket] != 0; }
  // running += bucket.
  void add_to(Projective<C>& running, std::size_t bucket) const {
    if (state_[bucket] == kFilled) running = Points<C>::add_mixed(running, points_[bucket]);
    if (spilled_filled_[bucket] != 0) running = Points<C>::add(running, spilled_[bucket]);
  }

 private:
  using F = typename Points<C>::F;
  using Fe = typename F::Element;
  enum : std::uint8_t { kEmpty, kFilled, kBusy };
  static constexpr std::size_t kMaxBatch = 512;
  struct Pending {
    std::uint32_t bucket;
    bool doubling;
    Affine<C> p;
  };

  void schedule(std::uint32_t bucket, const Affine<C>& p) {
    switch (state_[bucket]) {
      case kEmpty:
        points_[bucket] = p;
        state_[bucket] = kFilled;
        return;
      case kBusy:
        deferred_.push_back({bucket, false, p});
        return;
      default:
        break;
    }
    const Affine<C>& q = points_[bucket];
    bool doubling = false;
    if (F::equal(q.x, p.x) != 0) {
      if (F::equal(q.y, p.y) == 0) {  // q + (−q)
        state_[bucket] = kEmpty;
        return;
      }
      doubling = true;
    }
    pending_.push_back({bucket, doubling, p});
    state_[bucket] = kBusy;
  }

  // slope = (y2 − y1)/(x2 − x1), or (3·x1² + a)/(2·y1) for a doubling; then
  // x3 = slope² − x1 − x2 and y3 = slope·(x1 − x3) − y1.
  void flush() {
    const std::size_t n = pending_.size();
    denominators_.resize(n);
    prefix_.resize(n);
    Fe acc = F::one();
    for (std::size_t i = 0; i < n; ++i) {
      const Pending& op = pending_[i];
      const Affine<C>& q = points_[op.bucket];
      denominators_[i] = op.doubling ? F::add(q.y, q.y) : F::sub(op.p.x, q.x);
      acc = F::mul(acc, denominators_[i]);
      prefix_[i] = acc;
    }
    Fe inv = F::inv(acc);
    for (std::size_t i = n; i-- > 0;) {
      const Pending& op = pending_[i];
      Affine<C>& q = points_[op.bucket];
      const Fe d_inv = i > 0 ? F::mul(inv, prefix_[i - 1]) : inv;
      inv = F::mul(inv, denominators_[i]);
      Fe numerator;
      if (op.doubling) {
        const Fe xx = F::sqr(q.x);
        numerator = F::add(F::add(xx, xx), xx);
        if constexpr (CurveParams<C>::a_is_minus_3) {
          numerator = F::sub(numerator, F::add(F::add(F::one(), F::one()), F::one()));
        }
      } else {
        numerator = F::sub(op.p.y, q.y);
      }
      const Fe slope = F::mul(numerator, d_inv);
      const Fe x3 = F::sub(F::sub(F::sqr(slope), q.x), op.p.x);
      const Fe y3 = F::sub(F::mul(slope, F::sub(q.x, x3)), q.y);
      q = {x3, y3};
      state_[op.bucket] = kFilled;
    }
    pending_.clear();
    std::vector<Pending> retry;
    retry.swap(deferred_);
    for (const Pending& op : retry) schedule(op.bucket, op.p);
  }

  void spill() {
    for (const Pending& op : deferred_) {
      Projective<C>& sum = spilled_[op.bucket];
      sum = spilled_filled_[op.bucket] != 0 ? Points<C>::add_mixed(sum, op.p) : Points<C>::from_affine(op.p);
      spilled_filled_[op.bucket] = 1;
    }
    deferred_.clear();
  }

  std::vector<Affine<C>> points_;
  std::vector<std::uint8_t> state_;
  std::size_t batch_;
  std::vector<Pending> pending_, deferred_;
  std::vector<Fe> denominators_, prefix_;
  std::vector<Projective<C>> spilled_;  // each bucket's points that did not wait for a batch
  std::vector<std::uint8_t> spilled_filled_;
};

// Windows share one set of affine buckets until they reach this many (so that batches fill);
// below kMinAffineBuckets reachable buckets, projective buckets are cheaper.
constexpr std::size_t kGroupBuckets = 2048;
constexpr std::size_t kMinAffineBuckets = 256;

// The sums Σ_t digit_j(k_t)·P_t of windows j in [first, last), by buckets (window i of the
// group owning buckets i·2^(c−1) ...) and a running sum over each window's buckets.
template <class C, class Buckets, class Wide>
void window_sums(std::span<const Affine<C>> points, const std::vector<Wide>& shifted, std::size_t c,
                 std::size_t first, std::size_t last, std::span<Projective<C>> out) {
  const std::size_t half = std::size_t{1} << (c - 1);
  Buckets buckets((last - first) * half);
  for (std::size_t t = 0; t < points.size(); ++t) {
    const Affine<C> negated = Points<C>::negate(points[t]);
    for (std::size_t j = first; j < last; ++j) {
      const long digit = static_cast<long>(bits_at(shifted[t], c * j, c)) - static_cast<long>(half);
      if (digit == 0) continue;
      const std::size_t b = (j - first) * half + static_cast<std::size_t>(digit < 0 ? -digit : digit) - 1;
      buckets.add(b, digit > 0 ? points[t] : negated);
    }
  }
  buckets.finish();
  for (std::size_t j = first; j < last; ++j) {
    // Σ (b+1)·bucket_b as a running sum from the top bucket down.
    Projective<C> running = Points<C>::identity(), total = Points<C>::identity();
    bool any = false;
    for (std::size_t b = half; b-- > 0;) {
      const std::size_t index = (j - first) * half + b;
      if (buckets.filled(index)) {
        buckets.add_to(running, index);
        any = true;
      }
      if (any) total = Points<C>::add(total, running);
    }
    out[j] = total;
  }
}

}  // namespace

template <class C>
Projective<C> straus_vt(std::span<const Affine<C>> points, std::span<const Scalar<C>> scalars) {
  require(points.size() == scalars.size(), "straus_vt: lists of different lengths");
  const std::size_t m = points.size();
  std::vector<Projective<C>> odd(m * kOddMultiples);
  std::vector<std::vector<std::int8_t>> digits(m);
  for (std::size_t t = 0; t < m; ++t) {
    Projective<C>* row = odd.data() + t * kOddMultiples;
    row[0] = Points<C>::from_affine(points[t]);
    const Projective<C> twice = Points<C>::dbl(row[0]);
    for (std::size_t j = 1; j < kOddMultiples; ++j) row[j] = Points<C>::add(row[j - 1], twice);
    digits[t] = naf<C>(scalars[t]);
  }
  Projective<C> acc = Points<C>::identity();
  bool started = false;
  for (std::size_t i = ScalarField<C>::bits + 1; i-- > 0;) {
    if (started) acc = Points<C>::dbl(acc);
    for (std::size_t t = 0; t < m; ++t) {
      const int d = digits[t][i];
      if (d == 0) continue;
      add_signed<C>(acc, odd[t * kOddMultiples + static_cast<std::size_t>((d < 0 ? -d : d) / 2)], d);
      started = true;
    }
  }
  return acc;
}

template <class C>
std::size_t pippenger_windows(std::size_t window_bits) {
  // Two bits of headroom keep k + Σ 2^(c−1)·2^(cj) below 2^(c·windows).
  return (ScalarField<C>::bits + 2 + window_bits - 1) / window_bits;
}

template <class C>
std::size_t pippenger_window_bits(std::size_t terms) {
  std::size_t best = 2;
  for (std::size_t c = 3; c <= 16; ++c)
    if (bucket_cost<C>(terms, c) < bucket_cost<C>(terms, best)) best = c;
  return best;
}

template <class C>
Projective<C> pippenger_vt(std::span<const Affine<C>> points, std::span<const Scalar<C>> scalars, std::size_t c,
                           const std::function<void(std::size_t)>& window_done) {
  require(points.size() == scalars.size(), "pippenger_vt: lists of different lengths");
  require(c >= 2 && c <= 16, "pippenger_vt: window out of range");
  constexpr std::size_t n = ScalarField<C>::N;
  using Wide = Limbs<n + 1>;
  const std::size_t windows = pippenger_windows<C>(c);

  // With k' = k + Σ_j 2^(c−1)·2^(cj), digit j = (bits cj .. cj+c−1 of k') − 2^(c−1) lies in
  // [−2^(c−1), 2^(c−1)) and k = Σ_j digit_j · 2^(cj): signed digits without a carry chain.
  Wide offset{};
  for (std::size_t j = 0; j < windows; ++j) {
    const std::size_t bit = c * j + c - 1;
    offset[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  std::vector<Wide> shifted(points.size());
  for (std::size_t t = 0; t < points.size(); ++t) {
    Wide k{};
    for (std::size_t i = 0; i < n; ++i) k[i] = scalars[t][i];
    add_carry(shifted[t], k, offset);
  }

  // Groups of windows, each group one task on the pool.
  const std::size_t half = std::size_t{1} << (c - 1);
  const std::size_t threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const std::size_t most = std::max<std::size_t>(1, windows / threads);  // keep every thread busy
  const std::size_t group = std::clamp<std::size_t>(kGroupBuckets / half, 1, most);
  const std::size_t groups = (windows + group - 1) / group;
  std::vector<Projective<C>> sums(windows);
  tbb::parallel_for(std::size_t{0}, groups, [&](std::size_t g) {
    const std::size_t first = g * group, last = std::min(windows, first + group);
    // The top window reaches only the buckets of its few bits.
    std::size_t reachable = 0;
    for (std::size_t j = first; j < last; ++j) {
      const std::size_t bits = std::min(c, ScalarField<C>::bits + 2 - c * j);
      reachable += std::size_t{1} << (bits == c ? c - 1 : bits);
    }
    if (reachable >= kMinAffineBuckets) {
      window_sums<C, AffineBuckets<C>>(points, shifted, c, first, last, sums);
    } else {
      window_sums<C, ProjectiveBuckets<C>>(points, shifted, c, first, last, sums);
    }
    if (window_done)
      for (std::size_t j = first; j < last; ++j) window_done(j);
  });

  Projective<C> acc = sums[windows - 1];
  for (std::size_t j = windows - 1; j-- > 0;) {
    for (std::size_t s = 0; s < c; ++s) acc = Points<C>::dbl(acc);
    acc = Points<C>::add(acc, sums[j]);
  }
  return acc;
}

#define KORVEL_INSTANTIATE(C)                                                                                       \
  template Projective<C> straus_vt<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>);                      \
  template std::size_t pippenger_windows<C>(std::size_t);                                                           \
  template std::size_t pippenger_window_bits<C>(std::size_t);                                                       \
  template Projective<C> pippenger_vt<C>(std::span<const Affine<C>>, std::span<const Scalar<C>>, std::size_t, \
                                         const std::function<void(std::size_t)>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::fast
