// curve_ops: microseconds per curve operation on all four curves, side by side on the same
// inputs: OpenSSL (the reference backend), our own arithmetic (the fast backend's own table,
// without OpenSSL's code in it), and the default setting (Backend::fast through the public
// interface, which takes OpenSSL's code where that is faster).
//
//   curve_ops [--threads T] [--curve NAME] [--min-ms M]
//
// Single operations run on the calling thread; the batch forms and the multi-scalar sums run
// on the work pool limited to T threads (default 1, so that the figures compare per core).
// Each figure is the best of three runs of at least M milliseconds (default 200); a call that
// takes over a second is timed once. The output is one Markdown table per curve.
#include <tbb/global_control.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#ifdef KORVEL_BENCH_LIBSECP256K1
#include <secp256k1.h>
#endif

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/backends.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"

namespace {

using namespace korvel::crypto;
using Clock = std::chrono::steady_clock;

enum class Impl { reference, ours, by_default };

// The chosen implementation's table; the default one is read where the public functions
// read it, at each call.
template <class C>
const CurveOperations<C>& on(Impl impl) {
  switch (impl) {
    case Impl::reference: return openssl_backend::Tables<C>::operations;
    case Impl::ours: return fast_backend::Tables<C>::own_operations;
    case Impl::by_default: break;
  }
  return active_operations<C>();
}

struct Options {
  int threads = 1;
  std::string curve;
  double min_ms = 200;
};

// Microseconds per unit of `units_per_call` units, best of three timed runs; a call that
// takes over a second is timed once.
double time_per_unit(const std::function<void()>& call, double units_per_call, double min_ms) {
  const auto warm_up = Clock::now();
  call();  // also builds the lazily made tables
  const double warm_up_ms = std::chrono::duration<double, std::milli>(Clock::now() - warm_up).count();
  if (warm_up_ms > 1000) return warm_up_ms * 1000.0 / units_per_call;
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    std::size_t calls = 0;
    const auto start = Clock::now();
    double elapsed_ms = 0;
    do {
      call();
      ++calls;
      elapsed_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    } while (elapsed_ms < min_ms);
    best = std::min(best, elapsed_ms * 1000.0 / (static_cast<double>(calls) * units_per_call));
  }
  return best;
}

template <class C>
struct Inputs {
  std::vector<CurvePoint<C>> points;
  std::vector<CurveScalar<C>> scalars;
};

template <class C>
Inputs<C> make_inputs(std::size_t n) {
  Inputs<C> in;
  std::vector<CurveScalar<C>> logs(n);
  for (std::size_t i = 0; i < n; ++i) {
    logs[i] = random_scalar<C>();
    in.scalars.push_back(random_scalar<C>());
  }
  in.points.resize(n);
  generator_mul_batch<C>(logs, in.points);
  return in;
}

// Our own code beside libsecp256k1's public API on the same scalars and points, one thread:
// ec_pubkey_tweak_mul (k·P, constant-time) and ec_pubkey_create (k·G). libsecp256k1 works on
// its parsed key form, so its figures leave out the byte conversions that ours include.
void compare_with_libsecp256k1(const Inputs<Secp256k1>& in, const Options& options) {
#ifdef KORVEL_BENCH_LIBSECP256K1
  using C = Secp256k1;
  secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
  std::vector<secp256k1_pubkey> keys(256);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint8_t sec1[65] = {0x04};
    std::copy(in.points[i].x.begin(), in.points[i].x.end(), sec1 + 1);
    std::copy(in.points[i].y.begin(), in.points[i].y.end(), sec1 + 33);
    if (!secp256k1_ec_pubkey_parse(ctx, &keys[i], sec1, sizeof sec1)) std::abort();
  }
  std::size_t next = 0;
  volatile int sink = 0;
  auto scalar = [&]() -> const CurveScalar<C>& { return in.scalars[next++ % 4096]; };
  const double lib_mul = time_per_unit(
      [&] {
        secp256k1_pubkey& key = keys[next % keys.size()];
        sink = secp256k1_ec_pubkey_tweak_mul(ctx, &key, scalar().be.data());
      },
      1, options.min_ms);
  const double ours_mul = time_per_unit(
      [&] { sink = on<C>(Impl::ours).point_mul(in.points[next % 4096], scalar()).infinity; }, 1, options.min_ms);
  const double lib_gen = time_per_unit(
      [&] {
        secp256k1_pubkey key;
        sink = secp256k1_ec_pubkey_create(ctx, &key, scalar().be.data());
      },
      1, options.min_ms);
  const double ours_gen =
      time_per_unit([&] { sink = on<C>(Impl::ours).generator_mul(scalar()).infinity; }, 1, options.min_ms);
  std::printf("\n| operation (secp256k1, 1 thread) | libsecp256k1 µs | ours µs | ours / libsecp256k1 |\n"
              "|---|---:|---:|---:|\n");
  std::printf("| point_mul / ec_pubkey_tweak_mul | %.2f | %.2f | %.2f× |\n", lib_mul, ours_mul, ours_mul / lib_mul);
  std::printf("| generator_mul / ec_pubkey_create | %.2f | %.2f | %.2f× |\n", lib_gen, ours_gen, ours_gen / lib_gen);
  std::fflush(stdout);
  secp256k1_context_destroy(ctx);
  (void)sink;
#else
  (void)in;
  (void)options;
  std::printf("\n(libsecp256k1 not found at build time: no comparison)\n");
#endif
}

template <class C>
void run_curve(const Options& options) {
  constexpr std::size_t kLargest = 65536;
  const Inputs<C> in = make_inputs<C>(kLargest);
  std::vector<CurvePoint<C>> out(4096);
  std::vector<std::vector<std::uint8_t>> sec1;
  for (std::size_t i = 0; i < 256; ++i) {
    std::vector<std::uint8_t> bytes(1 + C::width);
    bytes[0] = static_cast<std::uint8_t>(0x02 | (in.points[i].y[C::width - 1] & 1));
    std::copy(in.points[i].x.begin(), in.points[i].x.end(), bytes.begin() + 1);
    sec1.push_back(bytes);
  }
  volatile bool sink = false;
  std::size_t next = 0;
  auto point = [&] { return in.points[next++ % 4096]; };
  auto scalar = [&] { return in.scalars[next++ % 4096]; };

  struct Row {
    std::string name;
    std::function<void(Impl)> call;
    double units;
  };
  const auto first = std::span(in.points).first(4096), second = std::span(in.points).subspan(4096, 4096);
  const auto scalars = std::span(in.scalars).first(4096);
  std::vector<Row> rows = {
      {"point_add", [&](Impl m) { sink = on<C>(m).point_add(point(), point()).infinity; }, 1},
      {"point_mul (variable base)", [&](Impl m) { sink = on<C>(m).point_mul(point(), scalar()).infinity; }, 1},
      {"generator_mul", [&](Impl m) { sink = on<C>(m).generator_mul(scalar()).infinity; }, 1},
      {"point_from_sec1 (compressed)",
       [&](Impl m) { sink = on<C>(m).point_from_sec1(sec1[next++ % 256])->infinity; }, 1},
      {"scalar_mul_mod_n",
       [&](Impl m) { sink = scalar_is_zero(on<C>(m).scalar_mul_mod_n(scalar(), scalar())); }, 1},
      {"scalar_inverse", [&](Impl m) { sink = scalar_is_zero(on<C>(m).scalar_inverse(scalar())); }, 1},
      {"generator_mul_batch, per point (4096)", [&](Impl m) { on<C>(m).generator_mul_batch(scalars, out, {}); },
       4096},
      {"point_add_batch, per sum (4096)",
       [&](Impl m) { on<C>(m).point_add_batch(first, second, out, {}); }, 4096},
      // The table of P is made within each call, as a mix makes it once for its key.
      {"FixedBaseTable of P and point_mul_batch, per point (4096)",
       [&](Impl m) { point_mul_batch<C>(FixedBaseTable<C>(on<C>(m), in.points[7]), scalars, out); },
       4096},
  };
  for (std::size_t n : {16u, 256u, 4096u, 65536u}) {
    rows.push_back({"multi_scalar_mul, per term (" + std::to_string(n) + ")",
                    [&, n](Impl m) {
                      const auto p = std::span(in.points).first(n);
                      const auto k = std::span(in.scalars).first(n);
                      sink = on<C>(m).multi_scalar_mul(p, k, {}).infinity;
                    },
                    static_cast<double>(n)});
  }
  rows.push_back({"multi_scalar_mul_secret, per term (4096)",
                  [&](Impl m) { sink = on<C>(m).multi_scalar_mul_secret(first, scalars, {}).infinity; }, 4096});

  std::printf("\n### %s (%d thread%s)\n\n", std::string(C::name).c_str(), options.threads,
              options.threads == 1 ? "" : "s");
  std::printf("| operation | openssl µs | ours µs | ours vs openssl | default µs |\n|---|---:|---:|---:|---:|\n");
  set_backend(Backend::fast);
  for (const Row& row : rows) {
    const double reference = time_per_unit([&] { row.call(Impl::reference); }, row.units, options.min_ms);
    const double ours = time_per_unit([&] { row.call(Impl::ours); }, row.units, options.min_ms);
    const double by_default = time_per_unit([&] { row.call(Impl::by_default); }, row.units, options.min_ms);
    std::printf("| %s | %.2f | %.2f | %.1f× | %.2f |\n", row.name.c_str(), reference, ours, reference / ours,
                by_default);
    std::fflush(stdout);
  }
  if constexpr (std::is_same_v<C, Secp256k1>) compare_with_libsecp256k1(in, options);
  (void)sink;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--threads" && has_value) {
      options.threads = std::atoi(argv[++i]);
    } else if (arg == "--curve" && has_value) {
      options.curve = argv[++i];
    } else if (arg == "--min-ms" && has_value) {
      options.min_ms = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: curve_ops [--threads T] [--curve NAME] [--min-ms M]\n");
      std::exit(2);
    }
  }
  if (options.threads < 1) options.threads = 1;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(options.threads));
  for (std::string_view name : curve_names) {
    if (!options.curve.empty() && options.curve != name) continue;
    with_curve(name, [&](auto curve) { run_curve<decltype(curve)>(options); }, [] {});
  }
  return 0;
}
