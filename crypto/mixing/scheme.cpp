#include "crypto/mixing/scheme.hpp"

#include <tbb/task_group.h>

#include <algorithm>
#include <utility>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"
#include "crypto/support/fill_later.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {
namespace {

// The batch forms work on flat lists; a board is handled this many cells at a time, so the
// flat copies stay small beside the board however large it is.
constexpr std::size_t kCellsPerChunk = std::size_t{1} << 15;

// Calls body(first_row, end_row) over consecutive row ranges of about kCellsPerChunk cells.
template <class Body>
void for_each_row_chunk(std::size_t n, std::size_t w, Body body) {
  const std::size_t rows = std::max<std::size_t>(1, kCellsPerChunk / w);
  for (std::size_t first = 0; first < n; first += rows) body(first, std::min(n, first + rows));
}

// The draws of a random matrix hand the pool this many cells at a time.
constexpr std::size_t kCellsPerDrawBlock = 1024;

BatchProgress progress_callback(ProgressHandle progress) {
  return [progress](std::size_t done) { progress_bar_inc(progress, done); };
}

}  // namespace

template <class C>
ExponentMatrix<C> random_exponent_matrix(std::size_t n, std::size_t w, ProgressHandle progress) {
  ExponentMatrix<C> matrix(n);
  for (auto& row : matrix) row.resize(w);
  // The k's are drawn on this thread in row order, a block of rows at a time; as soon as a
  // block is drawn its multiples of G go to the pool (the constant-time batch form) while this
  // thread draws the next block.
  const BatchProgress report = progress_callback(progress);
  const auto multiples = [&](std::size_t first, std::size_t end) {
    SecretVector<CurveScalar<C>> k;
    k.reserve((end - first) * w);
    for (std::size_t i = first; i < end; ++i) {
      for (const auto& pair : matrix[i]) k.push_back(pair.k);
    }
    // K = k·G of an output row, beside the public boards, tells which input row it came from.
    SecretVector<CurvePoint<C>> K(k.size());
    generator_mul_batch<C>(std::as_const(k).span(), K.span(), report);
    std::size_t cell = 0;
    for (std::size_t i = first; i < end; ++i) {
      for (auto& pair : matrix[i]) pair.K = K[cell++];
    }
  };
  const std::size_t rows_per_block = std::max<std::size_t>(1, kCellsPerDrawBlock / w);
  tbb::task_group group;
  try {
    for (std::size_t first = 0; first < n; first += rows_per_block) {
      const std::size_t end = std::min(n, first + rows_per_block);
      for (std::size_t i = first; i < end; ++i) {
        for (auto& pair : matrix[i]) pair.k = random_nonzero_scalar<C>();
      }
      group.run([&multiples, first, end] { multiples(first, end); });
    }
    group.wait();
  } catch (...) {
    group.cancel();
    try {
      group.wait();
    } catch (...) {
    }
    throw;
  }
  return matrix;
}

template <class C>
SecretVector<ExponentPair<C>> random_exponent_pairs(std::size_t m) {
  SecretVector<ExponentPair<C>> pairs;
  pairs.reserve(m);
  for (std::size_t i = 0; i < m; ++i) pairs.push_back(random_exponent_pair<C>());
  return pairs;
}

template <class C>
Board<C> reencrypt_permuted(const Board<C>& board, const Permutation& permutation, const ExponentMatrix<C>& randomness,
                            const CurvePoint<C>& public_key, ProgressHandle progress) {
  // Row i of the output re-encrypts row permutation[i] of the input: (r + k·G, c + k·Y), the
  // k·Y from the election key's table (built once for the whole mix) in the constant-time
  // batch form. The input rows are read in place rather than copied in permuted order.
  const std::size_t n = board.size();
  const std::size_t w = n == 0 ? 0 : board.front().size();
  require(permutation.size() == n && randomness.size() == n, "one permutation entry and one row of pairs per row");
  for (std::size_t i = 0; i < n; ++i) {
    require(board[i].size() == w && randomness[i].size() == w, "rows of one width and one pair per cryptogram");
  }
  Board<C> mixed(n);
  {
    const FixedBaseTable<C> key_table(public_key);
    const BatchProgress report = progress_callback(progress);
    SecretVector<CurveScalar<C>> k;
    // Sized unset: the pool writes them (the gather, the batch products), and so is the first
    // to touch their pages. The input rows in permuted order, the K and the k·Y each tell the
    // permutation beside the public boards, so those lists are wiped; the outputs are public.
    FillLaterSecretVector<CurvePoint<C>> r_in, c_in, K, kY;
    FillLaterVector<CurvePoint<C>> r_out, c_out;
    for_each_row_chunk(n, w, [&](std::size_t first, std::size_t end) {
      // The gather reads the input rows in permuted order and the scatter allocates the output
      // rows: both on the pool, or they would leave it idle between the chunks' products.
      const std::size_t cells = (end - first) * w;
      k.resize(cells);
      for (auto* list : {&r_in, &c_in, &K, &kY}) list->resize(cells);
      for (auto* list : {&r_out, &c_out}) list->resize(cells);
      parallel_for_each_index(end - first, [&](std::size_t row) {
        const std::size_t i = first + row;
        const auto& source = board[permutation[i]];
        for (std::size_t j = 0, cell = row * w; j < w; ++j, ++cell) {
          k[cell] = randomness[i][j].k;
          K[cell] = randomness[i][j].K;
          r_in[cell] = source[j].r;
          c_in[cell] = source[j].c;
        }
      });
      point_mul_batch<C>(key_table, std::as_const(k).span(), kY.span(), report);
      k.clear();
      point_add_batch<C>(std::as_const(r_in).span(), std::as_const(K).span(), std::span<CurvePoint<C>>(r_out));
      point_add_batch<C>(std::as_const(c_in).span(), std::as_const(kY).span(), std::span<CurvePoint<C>>(c_out));
      parallel_for_each_index(end - first, [&](std::size_t row) {
        auto& out = mixed[first + row];
        out.resize(w);
        for (std::size_t j = 0, cell = row * w; j < w; ++j, ++cell) out[j] = Cryptogram<C>{r_out[cell], c_out[cell]};
      });
    });
  }

  return mixed;
}

template <class C>
Result<MixResult<C>> mix_board(const Board<C>& board, const CurvePoint<C>& public_key, ProgressHandle progress) {
  progress_bar_set_message(progress, "mix/mixing");
  const std::size_t n = board.size();
  if (n < 2) return ChainedError("Cannot mix less than 2 votes");
  const std::size_t w = board.front().size();
  if (w == 0) return ChainedError("Matrix cannot be empty");
  for (const auto& row : board) {
    if (row.size() != w) return ChainedError("Matrix width is inconsistent");
  }
  // Re-encrypting under the identity would leave every c unchanged and link each output row
  // to its input row, while the proof still verified.
  if (public_key.is_identity()) return ChainedError("Encryption key must not be the point at infinity");
  progress_bar_set_length(progress, (4 * static_cast<std::uint64_t>(w) + 6) * n);

  // The permutation, the pairs, the commitment key (which depends on n alone) and the proof's
  // fresh values are independent: side by side, the pool hashes the key's generators and draws
  // the blinders while the pairs' k's are drawn in row order.
  Permutation permutation;
  ExponentMatrix<C> pairs;
  CommitmentKey<C> key;
  ShuffleRandomness<C> randomness;
  run_side_by_side([&] { permutation = random_permutation(n); },
                   [&] { pairs = random_exponent_matrix<C>(n, w, progress); },
                   [&] { key = commitment_key_for_prover<C>(n, ""); },
                   [&] {
                     randomness.c_opening = random_exponent_pair<C>();
                     randomness.c_d_opening = random_exponent_pair<C>();
                     // Every blinder is an independent uniform draw, so which pool thread draws
                     // which is free.
                     randomness.blinders.resize(n);
                     parallel_for_each_index(n, [&](std::size_t i) { randomness.blinders[i] = random_scalar<C>(); });
                     randomness.column_randomness = random_exponent_pairs<C>(w);
                   });
  const ShuffleWitness<C> witness{std::move(permutation), std::move(pairs)};

  require(witness.permutation.size() == n, "a permutation drawn for the board's rows fits them");
  Board<C> mixed = reencrypt_permuted(board, witness.permutation, witness.randomness, public_key, progress);

  progress_bar_set_message(progress, "mix/proving");

  auto argument = prove_shuffle_of_ciphertexts(board, mixed, public_key, witness, randomness, key, progress);
  if (!argument.ok()) return argument.error();
  return MixResult<C>{std::move(*argument), std::move(mixed)};
}

#define KORVEL_INSTANTIATE(C)                                                                                    \
  template Result<MixResult<C>> mix_board<C>(const Board<C>&, const CurvePoint<C>&, ProgressHandle);           \
  template ExponentMatrix<C> random_exponent_matrix<C>(std::size_t, std::size_t, ProgressHandle);            \
  template SecretVector<ExponentPair<C>> random_exponent_pairs<C>(std::size_t);                                \
  template Board<C> reencrypt_permuted<C>(const Board<C>&, const Permutation&, const ExponentMatrix<C>&,         \
                                          const CurvePoint<C>&, ProgressHandle);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
