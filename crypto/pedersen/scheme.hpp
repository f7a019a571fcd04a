#pragma once
// Pedersen vector commitments: c = r·G + m_0·G_0 + ... + m_(k-1)·G_(k-1).
//
// The generators G_i are derived from public texts, so whoever verifies a mixing proof can
// recompute them: G_i = hash_to_point(label "-" text-of-G "-" i), i in decimal without
// leading zeros. The text of G is point_to_hex of the curve's standard generator.
//
// Contract:
// - a CommitmentKey is fixed when made and read-only afterwards (safe to share between
//   threads); generator i of a key depends only on the curve, the label and i, so keys of
//   different lengths with one label share their common prefix;
// - commit_vector pads the messages with zeros up to the key's length and advances the
//   progress handle by exactly one per generator, whatever the number of messages; it
//   reports nothing when it fails;
// - the commitment depends on the randomness pair only through its point K;
// - results never depend on the number of pool threads.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/forms.hpp"
#include "crypto/group/values.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"

namespace korvel::crypto {

template <class C>
struct CommitmentKey {
  std::vector<CurvePoint<C>> generators;  // G_0 ... G_(n-1), never the identity
  // The generators' multiples, shared by every commitment of a prover that commits many times
  // with the key (a mix's proof); null where each commitment makes its own.
  std::shared_ptr<const MultiScalarTable<C>> multiples;

  std::size_t size() const { return generators.size(); }
};

// G_i for the text of G and the label. A hash that finds no point is a broken invariant
// (InternalFault).
template <class C>
CurvePoint<C> pedersen_generator(std::uint64_t i, std::string_view g_text, std::string_view label);

// The n generators G_0 ... G_(n-1) of the label, hashed on the pool in blocks of indices that
// share their batched decodes (hash_to_points).
template <class C>
CommitmentKey<C> commitment_key_new(std::uint64_t n, std::string_view label);

// commitment_key_new with the generators' multiples made once for all its commitments, which
// then skip making their own (the same commitments, for less work).
template <class C>
CommitmentKey<C> commitment_key_for_prover(std::uint64_t n, std::string_view label);

// The commitment to the messages (zero-padded to the key's length) with the randomness pair
// (only its point K = r·G is used). Fails with "Cannot commit to {k} messages. Maximum is {n}."
// when there are more messages than generators. The returned Commitment carries no opening.
template <class C>
Result<Commitment<C>> commit_vector(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                    const ExponentPair<C>& randomness, ProgressHandle progress = nullptr);

// commit_vector for messages within a public bound (a mix's permutation images are below its
// number of rows): the same commitment from a shorter sum. A message above the bound is a
// broken invariant (InternalFault).
template <class C>
Result<Commitment<C>> commit_vector(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                    ScalarBound bound, const ExponentPair<C>& randomness,
                                    ProgressHandle progress = nullptr);

// Σ m_i·G_i for public messages, without randomness: what a verifier recomputes, and what a
// prover may take for values it publishes anyway. Variable-time; errors and progress as
// commit_vector's.
template <class C>
Result<CurvePoint<C>> public_messages_sum(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                          ProgressHandle progress = nullptr);

}  // namespace korvel::crypto
