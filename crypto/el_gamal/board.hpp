#pragma once
// Operations on ElGamal boards: the trustee's partial decryption with its batched proof, and
// the column cut that the shuffle prover uses.
//
// Partial decryption of (r, c) under the key share x is D = x·r; c plays no part. The proof
// (discrete_logarithm/scheme.hpp, empty label) covers every cryptogram, flattened row by row.
//
// Contract of partially_decrypt:
// - accepts any board (empty, empty rows, rows of unequal width) and any x, zero included;
//   decryptions[i][j] belongs to board[i][j], in the board's own shape;
// - progress: message "partially_decrypt/decrypting", length 2 × the number of cryptograms,
//   one step per decryption, message "partially_decrypt/proving", one step per proof index,
//   so the position ends exactly at the length;
// - the proof's nonce is drawn on the calling thread and wiped when the proof is made;
// - the result does not depend on the number of pool threads (apart from the random nonce).
#include <cstddef>
#include <vector>

#include "crypto/discrete_logarithm/scheme.hpp"
#include "crypto/group/forms.hpp"
#include "crypto/support/error.hpp"
#include "crypto/support/progress_handle.hpp"

namespace korvel::crypto {

template <class C>
struct PartialDecryption {
  std::vector<std::vector<CurvePoint<C>>> decryptions;
  Proof<C> proof;
};

template <class C>
PartialDecryption<C> partially_decrypt(const Board<C>& board, const CurveScalar<C>& x,
                                       ProgressHandle progress = nullptr);

// Copies of column j of the rows start .. end − 1 (empty when end <= start). A row index at or
// beyond the number of rows, or a column beyond a visited row's width, is a broken
// precondition (InternalFault); the row is tested before the column.
template <class T>
std::vector<T> board_column(const std::vector<std::vector<T>>& matrix, std::size_t j, std::size_t start,
                            std::size_t end) {
  std::vector<T> column;
  if (end <= start) return column;
  column.reserve(end - start);
  for (std::size_t row = start; row < end; ++row) {
    require(row < matrix.size(), "board_column: row index out of range");
    require(j < matrix[row].size(), "board_column: column index out of range");
    column.push_back(matrix[row][j]);
  }
  return column;
}

}  // namespace korvel::crypto
