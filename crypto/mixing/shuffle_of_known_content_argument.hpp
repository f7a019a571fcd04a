#pragma once
// The shuffle-of-known-content argument (Groth), made non-interactive: c, the commitment to
// p_i = m_(π(i)) under the mix's key, commits to the known messages m in a secret order.
//
// Transcripts (each ends where hash_to_scalar adds "-" and its counter):
//   x: C-M0-...-M(n-1)
//   e: C-M0-...-M(n-1)-CD-CDELTA-CA
// with C the commitment text of c, Mi the scalar texts of the messages in the order given
// (not permuted). c itself is not part of the record: the enclosing argument determines it.
#include <functional>
#include <span>
#include <vector>

#include "crypto/group/forms.hpp"
#include "crypto/group/json.hpp"
#include "crypto/pedersen/scheme.hpp"
#include "crypto/permutation/permutation.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
struct ShuffleOfKnownContentArgument {
  Commitment<C> c_d;
  Commitment<C> c_delta;
  Commitment<C> c_a;
  std::vector<CurveScalar<C>> f;        // n values
  std::vector<CurveScalar<C>> f_delta;  // n - 1 values
  CurveScalar<C> z;
  CurveScalar<C> z_delta;
};

// The prover's fresh values: d (one per message), delta (two fewer), and the randomness of the
// commitments c_d, c_delta and c_a.
template <class C>
struct KnownContentRandomness {
  SecretVector<CurveScalar<C>> d;
  SecretVector<CurveScalar<C>> delta;
  Secret<ExponentPair<C>> r_d;
  Secret<ExponentPair<C>> r_delta;
  Secret<ExponentPair<C>> r_a;
};

// Errors, in the order checked: "Expected delta<{}> to have 2 less values than d<{}>";
// "Array and permutation must be of same length" (messages against π); a commit_vector error.
// d must have as many values as messages (InternalFault otherwise: the argument would not verify).
// The progress handle is only handed to the four commitments: 4·n steps with a key of n.
// opening is the randomness of c. The working values derived from the secrets are wiped on
// every way out.
template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    std::span<const CurveScalar<C>> messages, const Permutation& permutation, const Secret<ExponentPair<C>>& opening,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key,
    ProgressHandle progress = nullptr);

// The statement of the argument as a caller that makes it beside the argument's first
// commitments hands it over: the messages as the transcripts take them, c (the commitment to
// them in the permutation's order) and c's opening.
template <class C>
struct KnownContentStatement {
  std::vector<CurveScalar<C>> messages;
  Commitment<C> c;
  Secret<ExponentPair<C>> opening;
};

// The same for a statement that make_statement() makes (the enclosing argument derives c from
// public values): it runs beside the commitments c_d and c_delta, which need only the fresh
// values. The progress handle gets 3·n besides what make_statement reports. Errors: the delta
// one above; the permutation and the messages must fit d, and the key must hold a generator per
// value of d (InternalFault otherwise).
template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    const Permutation& permutation, const std::function<KnownContentStatement<C>()>& make_statement,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key,
    ProgressHandle progress = nullptr);

template <class C>
CurveScalar<C> sokc_challenge_x(const Commitment<C>& c, std::span<const CurveScalar<C>> messages);

template <class C>
CurveScalar<C> sokc_challenge_e(const Commitment<C>& c, std::span<const CurveScalar<C>> messages,
                                const Commitment<C>& c_d, const Commitment<C>& c_delta, const Commitment<C>& c_a);

// The members "c_d", "c_delta", "c_a", "f", "f_delta", "z", "z_delta", in this order.
template <class C>
void known_content_argument_to_json(PrettyJson& writer, const ShuffleOfKnownContentArgument<C>& argument);

}  // namespace korvel::crypto
