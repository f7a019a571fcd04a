#pragma once
// mix_board: permutes a board's rows with a fresh secret permutation, re-encrypts every
// ciphertext under the election key with fresh randomness, and proves the shuffle.
//
// Progress: message "mix/mixing" at the start, length (4·w + 6)·n after the checks, message
// "mix/proving" once the board is re-encrypted; a completed mix ends with position = length.
// Every secret of a mix (permutation, randomness, blinders) lives only inside one call, in
// holders that wipe it on every way out, and so does every working list that would tell the
// permutation beside the public boards (the rows gathered in permuted order, K and k·Y, the
// lists in permuted order).
//
// Constant-time in the randomness, the blinders and the images π(i) as scalars. Not in the
// permutation as a memory index: drawing and checking it, reading input row π(i) for output
// row i and permuting lists touch addresses that depend on it (bench/README.md, "A mix").
#include <cstdint>

#include "crypto/group/forms.hpp"
#include "crypto/mixing/shuffle_of_homomorphic_ciphertexts_argument.hpp"
#include "crypto/permutation/permutation.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
struct MixResult {
  ShuffleOfHomomorphicCiphertextsArgument<C> argument;
  Board<C> mixed_board;  // the input's shape
};

// Errors: "Cannot mix less than 2 votes", "Matrix cannot be empty", "Matrix width is
// inconsistent", "Encryption key must not be the point at infinity" (all before anything is
// drawn), and those of the prover.
template <class C>
Result<MixResult<C>> mix_board(const Board<C>& board, const CurvePoint<C>& public_key, ProgressHandle progress = nullptr);

// n × w fresh pairs (k non-zero, K = k·G): the k's are drawn in row order on the calling
// thread, the K's computed on the pool; one progress step per pair.
template <class C>
ExponentMatrix<C> random_exponent_matrix(std::size_t n, std::size_t w, ProgressHandle progress = nullptr);

// Row i of the result re-encrypts row permutation[i] of the board with the pairs of row i:
// (r + k·G, c + k·Y), constant-time in every k; which row it reads is the permutation as a
// memory index. One progress step per cryptogram. The board
// must be rectangular with one pair per cryptogram (InternalFault otherwise).
template <class C>
Board<C> reencrypt_permuted(const Board<C>& board, const Permutation& permutation, const ExponentMatrix<C>& randomness,
                            const CurvePoint<C>& public_key, ProgressHandle progress = nullptr);

// m fresh pairs drawn in order on the calling thread, without progress.
template <class C>
SecretVector<ExponentPair<C>> random_exponent_pairs(std::size_t m);

}  // namespace korvel::crypto
