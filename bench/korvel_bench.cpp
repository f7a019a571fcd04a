// korvel-bench: times one library entry on a random board encrypted under a random key.
//
//   korvel-bench OP --curve NAME --rows N --width W [--backend fast|openssl] [--threads T] [--out DIR]
//
// OP is mix (mix_board), decrypt (partially_decrypt), decryptions (the decryptions alone, x·r
// per cryptogram on the pool as partially_decrypt makes them, without the proof: the floor of a
// decryption) or reencrypt (the re-encryption alone, the floor a mix cannot go below). Prints one JSON line; with --out it also writes the board, the
// keys and the outputs exactly as the commands would submit them. wall_s and cpu_s time the
// library call alone; with --out, write_wall_s and write_cpu_s time writing its outputs.
#include <sys/resource.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/discrete_logarithm/scheme.hpp"
#include "crypto/el_gamal/board.hpp"
#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/json.hpp"
#include "crypto/group/random.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/support/parallel.hpp"
#include "src/process/allocator_settings.hpp"

namespace {

using namespace korvel;
using namespace korvel::crypto;

struct Options {
  std::string op;
  std::string curve = "secp256k1";
  std::size_t rows = 1000;
  std::size_t width = 1;
  std::string backend = "fast";
  int threads = 0;
  std::optional<std::filesystem::path> out;
};

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "korvel-bench: " << why << "\n"
            << "usage: korvel-bench mix|decrypt|decryptions|reencrypt --curve NAME --rows N --width W "
               "[--backend fast|openssl] [--threads T] [--out DIR]\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  if (argc < 2) usage("missing operation");
  Options o;
  o.op = argv[1];
  if (o.op != "mix" && o.op != "decrypt" && o.op != "decryptions" && o.op != "reencrypt") usage("unknown operation " + o.op);
  for (int i = 2; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) usage("missing value for " + flag);
    const std::string value = argv[i + 1];
    if (flag == "--curve") o.curve = value;
    else if (flag == "--rows") o.rows = std::stoul(value);
    else if (flag == "--width") o.width = std::stoul(value);
    else if (flag == "--backend") o.backend = value;
    else if (flag == "--threads") o.threads = std::stoi(value);
    else if (flag == "--out") o.out = value;
    else usage("unknown flag " + flag);
  }
  if (o.backend != "fast" && o.backend != "openssl") usage("unknown backend " + o.backend);
  return o;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) usage("cannot write " + path.string());
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

template <class C>
Board<C> random_board(std::size_t rows, std::size_t width, const CurvePoint<C>& key) {
  Board<C> board(rows, std::vector<Cryptogram<C>>(width));
  parallel_for_each_index(rows, [&](std::size_t i) {
    for (auto& g : board[i]) g = elgamal_encrypt(random_exponent_pair<C>().K, key, random_exponent_pair<C>());
  });
  return board;
}

// Writes what --out asks for of one operation's results into the directory; it owns the
// results, so that they are freed after the timing too.
using Writer = std::function<void(const std::filesystem::path&)>;

// The library call of o.op, and the writer of its outputs.
template <class C>
Writer call(const Options& o, const Board<C>& board, const ExponentPair<C>& keys) {
  if (o.op == "mix") {
    auto mixed = std::make_shared<Result<MixResult<C>>>(mix_board(board, keys.K));
    if (!mixed->ok()) usage("mix failed: " + mixed->error().to_string());
    return [mixed](const std::filesystem::path& dir) {
      write_file(dir / "mixed.json", json_pretty_write_board((*mixed)->mixed_board));
      write_file(dir / "proof.json", shuffle_argument_to_json((*mixed)->argument));
    };
  }
  if (o.op == "decrypt") {
    auto result = std::make_shared<const PartialDecryption<C>>(partially_decrypt(board, keys.k));
    return [result](const std::filesystem::path& dir) {
      write_file(dir / "decryptions.json", decryptions_to_json(result->decryptions));
      write_file(dir / "proof.txt", fmt_proof(result->proof));
    };
  }
  if (o.op == "decryptions") {
    auto decryptions = std::make_shared<std::vector<std::vector<CurvePoint<C>>>>(board.size());
    parallel_for_each_index(board.size(), [&](std::size_t i) {
      (*decryptions)[i].reserve(board[i].size());
      for (const auto& cryptogram : board[i]) (*decryptions)[i].push_back(point_mul(cryptogram.r, keys.k));
    });
    return [decryptions](const std::filesystem::path&) {};
  }
  // What a mix does before it proves: draw the pairs and re-encrypt in the mix's own way.
  const auto pairs = random_exponent_matrix<C>(o.rows, o.width);
  auto out = std::make_shared<const Board<C>>(reencrypt_permuted(board, random_permutation(o.rows), pairs, keys.K));
  return [out](const std::filesystem::path&) {};
}

struct Timing {
  double wall_s = 0, cpu_s = 0;
};

template <class F>
Timing timed(const F& f) {
  const auto wall_start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  f();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count(),
          cpu_seconds() - cpu_start};
}

template <class C>
void run(const Options& o) {
  const auto keys = random_exponent_pair<C>();
  const Board<C> board = random_board<C>(o.rows, o.width, keys.K);
  if (o.out) {
    std::filesystem::create_directories(*o.out);
    write_file(*o.out / "board.json", json_pretty_write_board(board));
    const nlohmann::ordered_json k = {{"curve", C::name}, {"secret", scalar_to_hex(keys.k)}, {"public", point_to_hex(keys.K)}};
    write_file(*o.out / "keys.json", k.dump());
  }

  // Only the library call is timed; writing its outputs is timed apart, and freeing them is not.
  Writer write;
  const Timing library = timed([&] { write = call<C>(o, board, keys); });
  nlohmann::ordered_json line = {
      {"op", o.op},         {"curve", C::name},  {"rows", o.rows},      {"width", o.width},
      {"backend", o.backend}, {"threads", o.threads > 0 ? o.threads : tbb::info::default_concurrency()},
      {"wall_s", library.wall_s}, {"cpu_s", library.cpu_s},
  };
  if (o.out) {
    const Timing writing = timed([&] { write(*o.out); });
    line["write_wall_s"] = writing.wall_s;
    line["write_cpu_s"] = writing.cpu_s;
  }
  line["peak_rss_bytes"] = peak_rss_bytes();
  std::cout << line.dump() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  process::apply_allocator_settings(argv);
  const Options o = parse(argc, argv);
  set_backend(o.backend == "fast" ? Backend::fast : Backend::openssl);
  std::optional<tbb::global_control> threads;
  if (o.threads > 0) threads.emplace(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(o.threads));
  with_curve(o.curve, [&](auto c) { run<decltype(c)>(o); }, [&] { usage("unsupported curve " + o.curve); });
  return 0;
}
