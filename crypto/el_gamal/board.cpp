/*
 * Multiplies the r part of each cryptogram by the secret x, row by row on the pool, then proves in
 * one batch that the same x was used throughout. The results keep the board's shape, while the
 * proof sees them as one flat list.
 */
#include "crypto/el_gamal/board.hpp"

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"
#include "crypto/support/parallel.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
PartialDecryption<C> partially_decrypt(const Board<C>& board, const CurveScalar<C>& x, ProgressHandle progress) {
  progress_bar_set_message(progress, "partially_decrypt/decrypting");
  std::size_t total = 0;
  for (const auto& row : board) total += row.size();
  // Counting every cryptogram (not rows × first width) keeps a ragged board's position within
  // the length; for a rectangular board both are the same.
  progress_bar_set_length(progress, 2 * static_cast<std::uint64_t>(total));

  PartialDecryption<C> result;
  // Sized before the parallel loop, so each task fills only its own row and the outer vector never
  // moves.
  result.decryptions.resize(board.size());
  parallel_for_each_index(board.size(), [&](std::size_t i) {
    auto& out = result.decryptions[i];
    out.reserve(board[i].size());
    for (const auto& cryptogram : board[i]) {
      out.push_back(point_mul(cryptogram.r, x));
      // The first half of the progress; the proof adds the other. Six cryptograms give length 12,
      // six steps from each.
      progress_bar_inc(progress, 1);
    }
  });

  // Drawn afresh for each call, since a repeated nonce would expose x.
  const Secret<ExponentPair<C>> nonce = random_exponent_pair<C>();
  progress_bar_set_message(progress, "partially_decrypt/proving");

  std::vector<CurvePoint<C>> points;
  std::vector<CurvePoint<C>> generators;
  points.reserve(total);
  generators.reserve(total);
  // Both lists are filled row by row in the same order, so entry i pairs a result with its own r.
  // This order also fixes the weights and the transcript, so a verifier must flatten the board the
  // same way.
  for (std::size_t i = 0; i < board.size(); ++i) {
    for (std::size_t j = 0; j < board[i].size(); ++j) {
      points.push_back(result.decryptions[i][j]);
      generators.push_back(board[i][j].r);
    }
  }
  result.proof = prove_batched_dleq<C>(x, points, generators, "", nonce, progress);
  return result;
}

#define KORVEL_INSTANTIATE(C) \
  template PartialDecryption<C> partially_decrypt<C>(const Board<C>&, const CurveScalar<C>&, ProgressHandle);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
