/*
 * Proves that one secret x links every pair g_i, D_i. The prover renders the points as text once,
 * then does two jobs side by side: hashing those texts into weights for a multi-scalar sum over
 * the generators, and digesting the challenge transcript as far as it goes without the commitment.
 * When both are done, the nonce turns the sum into the commitment, the commitment completes the
 * challenge, and the challenge gives the response. The public challenge function runs the same two
 * transcript halves in sequence, so both paths hash identical bytes.
 */
#include "crypto/discrete_logarithm/scheme.hpp"

#include <optional>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {
namespace {

constexpr const char* kHashFault = "This tries up to 10k times, and usually gets it after the first try. It should not fail.";

}  // namespace

template <class C>
std::string fmt_proof(const Proof<C>& proof) {
  // Both parts are hexadecimal, so the first comma is the only one and splits the text without
  // doubt. The identity with scalar 7 gives "00," followed by zeros and a final 7.
  std::string out = point_to_hex(proof.k);
  out += ',';
  out += scalar_to_hex(proof.r);
  return out;
}

template <class C>
CurveScalar<C> dleq_coefficient(const ChallengeHasher<C>& statement, std::uint64_t i) {
  // The hyphen is part of this text because the statement state ends right after its last point:
  // index 10 feeds "-10". The state is copied before feeding, so one statement can serve many
  // indices at once.
  const std::string index = "-" + std::to_string(i);
  auto h = hash_update_joined(ChallengeHasher<C>(statement), {std::string_view(index)});
  return hash_to_scalar_or_fault(std::move(h), kHashFault);
}

namespace {

// The challenge's transcript up to the commitment, which is all that depends on the proof's
// nonce: made beside the weighted sum. The generators' texts are rendered on the pool.
template <class C>
ChallengeHasher<C> dleq_challenge_before_commitment(std::span<const CurvePoint<C>> generators, std::string_view label,
                                                    std::span<const std::string> point_texts) {
  // Each task fills the slot of its own index, so the texts enter the hash in list order however
  // the pool schedules them.
  std::vector<std::string> generator_texts(generators.size());
  parallel_for_each_index(generators.size(), [&](std::size_t i) { generator_texts[i] = point_to_hex(generators[i]); });
  auto h = hash_update_joined(challenge_hasher_new<C>(), {label});
  // Separators are fed even around empty lists. With no points and an empty label the transcript
  // before the commitment is just "---".
  h = hash_update_separator(std::move(h));
  h = hash_update_joined(std::move(h), generator_texts);
  h = hash_update_separator(std::move(h));
  h = hash_update_joined(std::move(h), point_texts);
  return hash_update_separator(std::move(h));
}

// Takes the state by value and consumes it; the state must already end in a separator, since none
// is added before the commitment.
template <class C>
CurveScalar<C> dleq_challenge_with_commitment(ChallengeHasher<C> before, const CurvePoint<C>& commitment) {
  const std::string k_text = point_to_hex(commitment);
  auto h = hash_update_joined(std::move(before), {std::string_view(k_text)});
  return hash_to_scalar_or_fault(std::move(h), kHashFault);
}

}  // namespace

template <class C>
CurveScalar<C> dleq_challenge(std::span<const CurvePoint<C>> generators, std::string_view label,
                              const CurvePoint<C>& commitment, std::span<const std::string> point_texts) {
  return dleq_challenge_with_commitment(dleq_challenge_before_commitment(generators, label, point_texts), commitment);
}

template <class C>
Proof<C> prove_batched_dleq(const CurveScalar<C>& x, std::span<const CurvePoint<C>> points,
                            std::span<const CurvePoint<C>> generators, std::string_view label,
                            const Secret<ExponentPair<C>>& nonce, ProgressHandle progress) {
  // Checked before any work, because the generators are weighted by indices counted from the
  // points.
  require(points.size() == generators.size(), "prove_batched_dleq: point and generator lists differ in length");
  const std::size_t m = points.size();

  // Finished before the two jobs start, since both only read these texts: one for the weights, the
  // other for the challenge.
  std::vector<std::string> texts(m);
  parallel_for_each_index(m, [&](std::size_t i) { texts[i] = point_to_hex(points[i]); });

  // The challenge's transcript is hashed on one thread: beside the weights and their sum.
  std::optional<ChallengeHasher<C>> before_commitment;
  // Written by the first job alone, as the optional state is by the second; neither is read until
  // both jobs have returned.
  CurvePoint<C> weighted;
  run_side_by_side(
      [&] {
        const auto statement = hash_update_joined(challenge_hasher_new<C>(), texts);
        std::vector<CurveScalar<C>> weights(m);
        parallel_for_each_index(m, [&](std::size_t i) { weights[i] = dleq_coefficient(statement, i); });
        // Σ (z_i·u)·g_i = u·Σ z_i·g_i: the public weights go through the multi-scalar sum and the
        // nonce meets the result in one constant-time multiplication.
        // Public points with public weights: the variable-time sum, which reports as it goes.
        weighted = multi_scalar_mul<C>(generators, std::span<const CurveScalar<C>>(weights),
                                       BatchProgress([progress](std::size_t done) { progress_bar_inc(progress, done); }));
      },
      [&] {
        before_commitment.emplace(
            dleq_challenge_before_commitment(generators, label, std::span<const std::string>(texts)));
      });
  // Adding the nonce's public half U supplies the u·G term, so k = u·(Σ z_i·g_i) + U. With no
  // points the sum is the identity and k is U itself.
  const CurvePoint<C> k = point_add(point_mul(weighted, nonce->k), nonce->K);

  const CurveScalar<C> c = dleq_challenge_with_commitment(std::move(*before_commitment), k);
  // Held as a secret because c can be recomputed from public values, and c·x divided by c is x.
  const Secret<CurveScalar<C>> cx = scalar_mul_mod_n(c, x);
  // The response hides x only while u stays unknown and unrepeated: two responses with the same u
  // and different challenges give x as (r1 - r2)/(c1 - c2).
  return Proof<C>{k, scalar_add(nonce->k, *cx)};
}

// The template bodies live in this source file, so other files can link only against the
// instantiations listed here. A new public template needs its own entry.
#define KORVEL_INSTANTIATE(C)                                                                                   \
  template std::string fmt_proof<C>(const Proof<C>&);                                                          \
  template CurveScalar<C> dleq_coefficient<C>(const ChallengeHasher<C>&, std::uint64_t);                        \
  template CurveScalar<C> dleq_challenge<C>(std::span<const CurvePoint<C>>, std::string_view, const CurvePoint<C>&, \
                                            std::span<const std::string>);                                      \
  template Proof<C> prove_batched_dleq<C>(const CurveScalar<C>&, std::span<const CurvePoint<C>>,                \
                                          std::span<const CurvePoint<C>>, std::string_view,                     \
                                          const Secret<ExponentPair<C>>&, ProgressHandle);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
