/*
 * Recomputes the challenge and each weight from whole transcript strings, then adds up both sides
 * of the relation term by term and compares them. Hashing and summing differently from the prover
 * lets a mistake in its streaming transcript or multi-scalar sum show up as a mismatch.
 */
#pragma once
// A test-side check of batched DLEQ proofs, built from the transcript texts and the
// verification relation rather than from the prover's helpers.
#include <string>
#include <vector>

#include "crypto/discrete_logarithm/scheme.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"

namespace korvel::crypto::testing_support {

template <class C>
CurveScalar<C> scalar_of_text(const std::string& text) {
  // Feeds the text in one piece; the try counter is left to hash_to_scalar, so callers omit it.
  ChallengeHasher<C> h;
  h.feed(text);
  return *hash_to_scalar(std::move(h));
}

template <class C>
std::string joined_texts(const std::vector<CurvePoint<C>>& points) {
  std::string out;
  for (std::size_t i = 0; i < points.size(); ++i) out += (i > 0 ? "-" : "") + point_to_hex(points[i]);
  return out;
}

// r·G + Σ (z_i·r)·g_i == k + c·X + Σ (z_i·c)·D_i
template <class C>
bool dleq_verifies(const Proof<C>& proof, const CurvePoint<C>& public_share, const std::vector<CurvePoint<C>>& points,
                   const std::vector<CurvePoint<C>>& generators, const std::string& label) {
  const std::string statement = joined_texts(points);
  // An empty label still leaves its hyphen in front, as in the prover's transcript.
  const CurveScalar<C> c = scalar_of_text<C>(label + "-" + joined_texts(generators) + "-" + statement + "-" +
                                             point_to_hex(proof.k));
  // With r = u + c·x, the left side splits into the u terms, which make up k, and the c·x terms,
  // which make up c·X and the weighted D_i.
  CurvePoint<C> left = generator_mul(proof.r);
  CurvePoint<C> right = point_add(proof.k, point_mul(public_share, c));
  // The generator list is indexed by the points' count, so it must be at least as long.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CurveScalar<C> z = scalar_of_text<C>(statement + "-" + std::to_string(i));
    left = point_add(left, point_mul(generators[i], scalar_mul_mod_n(z, proof.r)));
    right = point_add(right, point_mul(points[i], scalar_mul_mod_n(z, c)));
  }
  return left == right;
}

}  // namespace korvel::crypto::testing_support
