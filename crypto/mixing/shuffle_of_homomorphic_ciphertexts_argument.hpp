#pragma once
// The mixing proof: Groth's shuffle of homomorphic ciphertexts for rows of w ElGamal
// ciphertexts (one permutation for all columns), with the known-content argument inside.
//
// Notation: e[i][j] input, E[i][j] output, π the permutation (output row i is input row π(i)
// re-encrypted with ρ[i][j]), d the blinders, R_j the column randomness, Y the public key.
// The statement is walked column by column although boards are stored row by row:
//   H = IN(col 0 rows 0..n-1)-...-IN(col w-1)-OUT(same order)-Y-C-CD-ED0-...-ED(w-1)
//   t_i    = hash_to_scalar(H "-" i)
//   lambda = hash_to_scalar(H "-" F0-...-F(n-1) "-" Z0-...-Z(w-1))
// and the inner argument is over the messages m_k = lambda·k + t_k (t unpermuted).
#include <string>
#include <vector>

#include "crypto/group/forms.hpp"
#include "crypto/group/json.hpp"
#include "crypto/mixing/shuffle_of_known_content_argument.hpp"
#include "crypto/pedersen/scheme.hpp"
#include "crypto/permutation/permutation.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

// Pairs by row: [i][j] is the pair of row i, column j.
template <class C>
using ExponentMatrix = SecretVector<SecretVector<ExponentPair<C>>>;

// The prover's secret input, owned by the mix and lent to the prover.
template <class C>
struct ShuffleWitness {
  Permutation permutation;      // output row i is input row permutation[i]
  ExponentMatrix<C> randomness;  // [i][j] re-encrypted output row i, column j
};

// The prover's fresh values, drawn by the mix for this proof alone.
template <class C>
struct ShuffleRandomness {
  SecretVector<CurveScalar<C>> blinders;            // d, one per row
  SecretVector<ExponentPair<C>> column_randomness;  // R_j, one per column
  Secret<ExponentPair<C>> c_opening;                // the randomness of c
  Secret<ExponentPair<C>> c_d_opening;              // the randomness of c_d
};

template <class C>
struct ShuffleOfHomomorphicCiphertextsArgument {
  Commitment<C> c;                  // to π(0) .. π(n-1)
  Commitment<C> c_d;                // to −d_0 .. −d_(n−1)
  std::vector<Cryptogram<C>> E_d;   // Σ (−d_i)·E[i][j] + (R_j·G, R_j·Y), one per column
  std::vector<CurveScalar<C>> f;    // t_π(i) + d_i
  std::vector<CurveScalar<C>> Z;    // Σ t_π(i)·ρ[i][j] + R_j, one per column
  ShuffleOfKnownContentArgument<C> sokcArgument;
};

// Errors: "Matrix cannot be empty" / "Matrix width is inconsistent" (input, output, witness
// randomness, in that order, before anything is committed); "Cannot mix less than 2 votes";
// "Array and permutation must be of same length" (after the commitments and E_d); those of the
// known-content argument. Shapes that disagree with the input (output, witness randomness,
// blinders, column randomness, a key of fewer than n generators) are broken invariants of the
// caller. Progress: 2·n for c and c_d, 2·n·w for E_d, 4·n in the known-content argument.
// The values the prover derives from its secrets, and those it draws for the inner argument,
// are wiped before it returns, whichever way it returns.
template <class C>
Result<ShuffleOfHomomorphicCiphertextsArgument<C>> prove_shuffle_of_ciphertexts(
    const Board<C>& input, const Board<C>& output, const CurvePoint<C>& public_key, const ShuffleWitness<C>& witness,
    const ShuffleRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress = nullptr);

// Members "c", "c_d", "E_d", "f", "Z", "sokcArgument", in this order, at the writer's level.
template <class C>
void shuffle_argument_to_json(PrettyJson& writer, const ShuffleOfHomomorphicCiphertextsArgument<C>& argument);

// The mixing proof text as it is submitted: the argument alone in a fresh writer.
template <class C>
std::string shuffle_argument_to_json(const ShuffleOfHomomorphicCiphertextsArgument<C>& argument);

}  // namespace korvel::crypto
