// One lane product (eight field products in IFMA lanes) against eight products of the scalar
// field, per curve: four independent chains of each, so that both run at their throughput.
//   build/bin/lane_field_bench [--rounds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crypto/group/fast/lanes/lane_field.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/msm_secret.hpp"

namespace korvel::crypto::fast::lanes {
namespace {

using Clock = std::chrono::steady_clock;

template <class C>
using Fe = typename CurveParams<C>::Field::Element;

template <class C>
[[gnu::noinline]] double scalar_ns(const Fe<C> (&start)[4], const Fe<C>& y, int rounds) {
  using F = typename CurveParams<C>::Field;
  Fe<C> x[4] = {start[0], start[1], start[2], start[3]};
  const auto t0 = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < 4; ++k) x[k] = F::mul(x[k], y);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  volatile std::uint64_t sink = F::is_zero(x[0]) ^ F::is_zero(x[3]);
  (void)sink;
  return ns / (4.0 * rounds);  // per product
}

template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] double lane_ns(const Fe<C> (&start)[4], const Fe<C>& y, int rounds,
                                                                   bool square) {
  using LF = LaneField<C>;
  const Fe<C>* s[8];
  for (int i = 0; i < 8; ++i) s[i] = &start[i % 4];
  const Fe<C>* ys[8];
  for (int i = 0; i < 8; ++i) ys[i] = &y;
  const auto yl = LF::load(ys);
  typename LF::template Fe<2> x[4];
  for (int k = 0; k < 4; ++k) x[k] = LF::load(s);
  const auto t0 = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < 4; ++k) x[k] = square ? LF::sqr(x[k]) : LF::mul(x[k], yl);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  Fe<C> out[8];
  Fe<C>* o[8];
  for (int i = 0; i < 8; ++i) o[i] = &out[i];
  LF::store(x[0], o);
  volatile std::uint64_t sink = CurveParams<C>::Field::is_zero(out[0]);
  (void)sink;
  return ns / (4.0 * rounds * 8);  // per field product
}

template <class C>
void run(const char* name, int rounds) {
  using F = typename CurveParams<C>::Field;
  const Fe<C> start[4] = {Points<C>::generator.x, Points<C>::generator.y, Points<C>::b,
                          F::add(Points<C>::generator.x, Points<C>::b)};
  const Fe<C> y = F::sqr(Points<C>::generator.y);
  double best_scalar = 1e9, best_lane = 1e9, best_sqr = 1e9;
  for (int rep = 0; rep < 5; ++rep) {
    best_scalar = std::min(best_scalar, scalar_ns<C>(start, y, rounds));
    best_lane = std::min(best_lane, lane_ns<C>(start, y, rounds, false));
    best_sqr = std::min(best_sqr, lane_ns<C>(start, y, rounds, true));
  }
  std::printf("%-10s limbs %2zu  scalar mul %6.2f ns  lane mul %6.2f ns (%.2fx)  lane sqr %6.2f ns\n", name,
              LaneParams<C>::L, best_scalar, best_lane, best_scalar / best_lane, best_sqr);
}

// One chunk of the constant-time sum (256 terms), scalar against lanes, per term.
template <class C>
void run_sum(const char* name) {
  constexpr std::size_t n = kSecretSumChunk<C>;
  std::vector<Affine<C>> points;
  Projective<C> p = Points<C>::from_affine(Points<C>::generator);
  std::vector<Scalar<C>> scalars;
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < n; ++i) {
    Affine<C> a;
    Points<C>::to_affine(p, a);
    points.push_back(a);
    p = Points<C>::add_mixed(p, Points<C>::generator);
    Scalar<C> k{};
    for (std::size_t w = 0; w + 1 < k.size(); ++w) k[w] = seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    scalars.push_back(k);
  }
  double best_scalar = 1e30, best_lane = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    auto t0 = Clock::now();
    volatile std::uint64_t sink = Points<C>::is_identity(secret_sum_of_points<C>(points, scalars));
    best_scalar = std::min(best_scalar, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
    t0 = Clock::now();
    sink = Points<C>::is_identity(lane_secret_sum_of_points<C>(points, scalars));
    best_lane = std::min(best_lane, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
    (void)sink;
  }
  std::printf("%-10s constant-time sum of %zu terms, per term: scalar %7.2f us  lanes %7.2f us (%.2fx)\n", name, n,
              best_scalar, best_lane, best_scalar / best_lane);
}

// A block of 256 products over a fixed-base table (the batch forms): one by one against eight
// at a time in lanes, per product.
template <class C>
void run_table(const char* name) {
  constexpr std::size_t n = 256;
  const MultiplesTable<C>& table = generator_table<C>();
  std::vector<Scalar<C>> scalars;
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  for (std::size_t i = 0; i < n; ++i) {
    Scalar<C> k{};
    for (std::size_t w = 0; w + 1 < k.size(); ++w) k[w] = seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    scalars.push_back(k);
  }
  std::vector<Projective<C>> out(n);
  double best_scalar = 1e30, best_lane = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    auto t0 = Clock::now();
    for (std::size_t i = 0; i < n; ++i) out[i] = table_mul_ct<C>(table, scalars[i]);
    best_scalar = std::min(best_scalar, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
    t0 = Clock::now();
    lane_table_mul_batch<C>(table, scalars, out);
    best_lane = std::min(best_lane, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
  }
  volatile std::uint64_t sink = Points<C>::is_identity(out[0]);
  (void)sink;
  std::printf("%-10s %zu products over a fixed-base table, per product: scalar %7.2f us  lanes %7.2f us (%.2fx)\n",
              name, n, best_scalar, best_lane, best_scalar / best_lane);
}

}  // namespace
}  // namespace korvel::crypto::fast::lanes

int main(int argc, char** argv) {
  using namespace korvel::crypto;
  int rounds = 200000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  if (!fast::lanes::lanes_available()) {
    std::printf("this processor has no AVX-512 IFMA\n");
    return 0;
  }
  std::printf("per field product, best of 5 runs of %d rounds of 4 independent chains\n", rounds);
  fast::lanes::run<P256>("P-256", rounds);
  fast::lanes::run<P384>("P-384", rounds);
  fast::lanes::run<P521>("P-521", rounds);
  fast::lanes::run_sum<P384>("P-384");
  fast::lanes::run_sum<P521>("P-521");
  fast::lanes::run_table<P384>("P-384");
  fast::lanes::run_table<P521>("P-521");
  return 0;
}
