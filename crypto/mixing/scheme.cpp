#include "mixing/scheme.hpp"

#include "el_gamal/ciphertext_ops.hpp"
#include "group/arithmetic.hpp"
#include "group/text.hpp"
#include "mixing/wipe.hpp"
#include "support/parallel.hpp"

namespace korvel::crypto {
namespace {

template <class C>
CurveScalar<C> random_nonzero_scalar() {
  CurveScalar<C> k;
  do {
    k = random_scalar<C>();
  } while (scalar_is_zero(k));
  return k;
}

template <class C>
void wipe_matrix(std::vector<std::vector<ExponentPair<C>>>& matrix) {
  for (auto& row : matrix) wipe_pairs(row);
}

}  // namespace

template <class C>
std::vector<std::vector<ExponentPair<C>>> random_exponent_matrix(std::size_t n, std::size_t w, ProgressHandle progress) {
  std::vector<std::vector<ExponentPair<C>>> matrix(n, std::vector<ExponentPair<C>>(w));
  for (auto& row : matrix) {
    for (auto& pair : row) pair.k = random_nonzero_scalar<C>();
  }
  // The order of the multiples of G cannot be observed, so they run on the pool.
  parallel_for_each_index(n, [&](std::size_t i) {
    for (auto& pair : matrix[i]) {
      pair.K = generator_mul(pair.k);
      progress_bar_inc(progress, 1);
    }
  });
  return matrix;
}

template <class C>
std::vector<ExponentPair<C>> random_exponent_pairs(std::size_t m) {
  std::vector<ExponentPair<C>> pairs;
  pairs.reserve(m);
  for (std::size_t i = 0; i < m; ++i) pairs.push_back(random_exponent_pair<C>());
  return pairs;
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

  ShuffleWitness<C> witness{random_permutation(n), random_exponent_matrix<C>(n, w, progress)};
  std::vector<CurveScalar<C>> blinders;
  std::vector<ExponentPair<C>> column_randomness;
  ExponentPair<C> c_opening{}, c_d_opening{};
  const ScopeExit wipe_secrets([&] {
    wipe_matrix(witness.randomness);
    wipe_scalars(blinders);
    wipe_pairs(column_randomness);
    wipe(c_opening.k);
    wipe(c_d_opening.k);
  });

  Board<C> mixed(n);
  {
    auto permuted = permute(witness.permutation, board);
    require(permuted.ok(), "a permutation drawn for the board's rows fits them");
    parallel_for_each_index(n, [&](std::size_t i) {
      auto& out = mixed[i];
      out.reserve(w);
      for (std::size_t j = 0; j < w; ++j) {
        out.push_back(reencrypt((*permuted)[i][j], witness.randomness[i][j], public_key));
        progress_bar_inc(progress, 1);
      }
    });
  }

  progress_bar_set_message(progress, "mix/proving");
  const auto key = commitment_key_new<C>(n, "");
  c_opening = random_exponent_pair<C>();
  c_d_opening = random_exponent_pair<C>();
  // Every blinder is an independent uniform draw, so which pool thread draws which is free.
  blinders.resize(n);
  parallel_for_each_index(n, [&](std::size_t i) { blinders[i] = random_scalar<C>(); });
  column_randomness = random_exponent_pairs<C>(w);

  auto argument = prove_shuffle_of_ciphertexts(board, mixed, public_key, witness, blinders, column_randomness,
                                               c_opening, c_d_opening, key, progress);
  if (!argument.ok()) return argument.error();
  return MixResult<C>{std::move(*argument), std::move(mixed)};
}

#define KORVEL_INSTANTIATE(C)                                                                                    \
  template Result<MixResult<C>> mix_board<C>(const Board<C>&, const CurvePoint<C>&, ProgressHandle);           \
  template std::vector<std::vector<ExponentPair<C>>> random_exponent_matrix<C>(std::size_t, std::size_t,         \
                                                                               ProgressHandle);                \
  template std::vector<ExponentPair<C>> random_exponent_pairs<C>(std::size_t);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
