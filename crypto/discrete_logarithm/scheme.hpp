#pragma once
// Batched proof of discrete-logarithm equality: one (k, r) shows D_i = x·g_i for every i and
// X = x·G, with one secret x.
//
// Transcripts (every "-" one hyphen, t the try counter of hash_to_scalar):
//   coefficient z_i: T_0-T_1-...-T_(m-1)-i-t       (T_i the point text of D_i)
//   challenge c:     label-G_0-...-G_(m-1)-T_0-...-T_(m-1)-K-t
// Prover: k = u·G + Σ (z_i·u)·g_i, r = u + c·x. A verifier accepts when
//   r·G + Σ (z_i·r)·g_i = k + c·X + Σ (z_i·c)·D_i.
//
// Contract:
// - D and g must be equally long (otherwise InternalFault); nothing else about the statement
//   is checked, so inconsistent inputs give a proof that does not verify;
// - the nonce pair is the caller's, used once and wiped by its holder; U is taken as given,
//   not recomputed from u;
// - the progress handle advances by exactly one per index;
// - a hash that finds no scalar is a broken invariant (InternalFault);
// - the proof does not depend on the number of pool threads.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crypto/group/values.hpp"
#include "crypto/hashing/challenge_hasher.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
struct Proof {
  CurvePoint<C> k;  // the commitment
  CurveScalar<C> r;  // the response
  friend bool operator==(const Proof&, const Proof&) = default;
};

// The point text of k, one comma, the scalar text of r.
template <class C>
std::string fmt_proof(const Proof<C>& proof);

// z_i from the statement state S (which has digested the joined point texts of D).
template <class C>
CurveScalar<C> dleq_coefficient(const ChallengeHasher<C>& statement, std::uint64_t i);

template <class C>
CurveScalar<C> dleq_challenge(std::span<const CurvePoint<C>> generators, std::string_view label,
                              const CurvePoint<C>& commitment, std::span<const std::string> point_texts);

template <class C>
Proof<C> prove_batched_dleq(const CurveScalar<C>& x, std::span<const CurvePoint<C>> points,
                            std::span<const CurvePoint<C>> generators, std::string_view label,
                            const Secret<ExponentPair<C>>& nonce, ProgressHandle progress = nullptr);

}  // namespace korvel::crypto
