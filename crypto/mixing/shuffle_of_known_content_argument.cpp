/*
 * Builds the non-interactive proof that a commitment c opens to known messages in a secret order.
 * Both entry points check sizes and then share prove_beside, which commits to the blinders, the
 * blinder products and the x-dependent cross terms in three tasks run side by side. Challenge x
 * hashes c and the messages, and challenge e extends the same transcript with the three new
 * commitments, so e can only be taken once all tasks are done. The responses are then linear in e.
 */
#include "crypto/mixing/shuffle_of_known_content_argument.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "crypto/group/arithmetic.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {
namespace {

constexpr const char* kHashFault = "Failed to hash into scalar";

// The prefix shared by both challenges: c, a separator, then the messages in their public,
// unpermuted order. A verifier must hash the same sequence, so a change here changes x and e
// together.
template <class C>
ChallengeHasher<C> x_transcript(const Commitment<C>& c, std::span<const CurveScalar<C>> messages) {
  auto h = hash_update_joined<C>(challenge_hasher_new<C>(), {fmt_commitment(c)});
  h = hash_update_separator(std::move(h));
  return hash_update_scalars(std::move(h), messages);
}

}  // namespace

template <class C>
CurveScalar<C> sokc_challenge_x(const Commitment<C>& c, std::span<const CurveScalar<C>> messages) {
  return hash_to_scalar_or_fault(x_transcript(c, messages), kHashFault);
}

template <class C>
CurveScalar<C> sokc_challenge_e(const Commitment<C>& c, std::span<const CurveScalar<C>> messages,
                                const Commitment<C>& c_d, const Commitment<C>& c_delta, const Commitment<C>& c_a) {
  // Continuing the x transcript ties e to c and the messages as well as to the three commitments,
  // whose order is part of the challenge.
  auto h = hash_update_separator(x_transcript(c, messages));
  h = hash_update_joined<C>(std::move(h), {fmt_commitment(c_d), fmt_commitment(c_delta), fmt_commitment(c_a)});
  return hash_to_scalar_or_fault(std::move(h), kHashFault);
}

namespace {

// Callers have already matched the key to the vector lengths (n values for d, n − 1 for u and v),
// so an error here is a broken invariant and is thrown rather than returned.
template <class C>
Commitment<C> commit_or_fault(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                              const ExponentPair<C>& randomness, ProgressHandle progress) {
  auto c = commit_vector(key, messages, randomness, progress);
  if (!c.ok()) throw InternalFault("unexpected error result: " + c.error().to_string());
  return *c;
}

// a_i = s_0 · ... · s_i: the products of fixed blocks on the pool, then the running product
// of the block products in order, then each block's prefix from its predecessors' product.
// Multiplication mod n is exact, so the split never changes a value; the block products are wiped.
template <class C>
void prefix_products_on_pool(const SecretVector<CurveScalar<C>>& s, SecretVector<CurveScalar<C>>& a) {
  constexpr std::size_t kBlock = 256;
  // Rounds up so that a partial last block counts: 300 values give (300 + 255) / 256 = 2 blocks,
  // covering 0..255 and 256..299.
  const std::size_t n = s.size(), blocks = (n + kBlock - 1) / kBlock;
  SecretVector<CurveScalar<C>> before(blocks);  // each block's product, then that of the blocks before it
  parallel_for_each_index(blocks, [&](std::size_t b) {
    Secret<CurveScalar<C>> product = scalar_from_u64<C>(1);
    for (std::size_t i = b * kBlock; i < std::min(n, (b + 1) * kBlock); ++i) {
      *product = scalar_mul_mod_n(*product, s[i]);
    }
    before[b] = *product;
  });
  Secret<CurveScalar<C>> running = scalar_from_u64<C>(1);
  for (std::size_t b = 0; b < blocks; ++b) {
    // The block's own product is saved before its slot is overwritten with the product of the
    // earlier blocks. Block 0 therefore gets 1, and block 1 gets the product of block 0.
    const Secret<CurveScalar<C>> block = before[b];
    before[b] = *running;
    *running = scalar_mul_mod_n(*running, *block);
  }
  // Each block can now start alone: a[256] is before[1] times s[256], with no wait for a[255].
  parallel_for_each_index(blocks, [&](std::size_t b) {
    Secret<CurveScalar<C>> product = before[b];
    for (std::size_t i = b * kBlock; i < std::min(n, (b + 1) * kBlock); ++i) {
      *product = scalar_mul_mod_n(*product, s[i]);
      a[i] = *product;
    }
  });
}

// The argument once the fresh values and the key are known to fit (a generator per value of
// d). make_statement() gives the messages, c and its opening; the commitments c_d and c_delta
// need only the fresh values, so they are made beside it and beside what follows from it (x,
// the running products, c_a).
template <class C, class MakeStatement>
ShuffleOfKnownContentArgument<C> prove_beside(const Permutation& permutation,
                                              const KnownContentRandomness<C>& randomness,
                                              const CommitmentKey<C>& commitment_key, ProgressHandle progress,
                                              const MakeStatement& make_statement) {
  const std::span<const CurveScalar<C>> d = randomness.d.span();
  const std::span<const CurveScalar<C>> delta = randomness.delta.span();
  const ExponentPair<C>& r_d = *randomness.r_d;
  const ExponentPair<C>& r_delta = *randomness.r_delta;
  const ExponentPair<C>& r_a = *randomness.r_a;
  const std::size_t n = d.size();

  // Δ = (d_0, delta_0 .. delta_(n-3), 0).
  SecretVector<CurveScalar<C>> big_delta(n);
  // Slot 0 is d_0 so that the chain of running products starts from the first response itself. The
  // last slot stays 0 so that the chain ends in e times the plain product of all shifted values,
  // which does not depend on their order. For n = 4 the vector is (d_0, delta_0, delta_1, 0); for
  // n = 2 it is (d_0, 0).
  big_delta[0] = d[0];
  std::copy(delta.begin(), delta.end(), big_delta.begin() + 1);
  // Sized before the tasks start, so parallel loops write distinct elements by index. Only p waits
  // for the statement.
  SecretVector<CurveScalar<C>> p, a(n), u(n - 1), v(n - 1), shifted(n);

  KnownContentStatement<C> statement;
  Commitment<C> c_d, c_delta, c_a;
  // No task reads what another writes: the second uses just big_delta and d, and everything that
  // depends on x stays in the third. Keep it so when moving work between them.
  run_side_by_side(
      [&] { c_d = commit_or_fault(commitment_key, d, r_d, progress); },
      [&] {
        parallel_for_each_index(n - 1,
                                [&](std::size_t i) { u[i] = scalar_negate(scalar_mul_mod_n(big_delta[i], d[i + 1])); });
        c_delta = commit_or_fault<C>(commitment_key, u.span(), r_delta, progress);
      },
      [&] {
        // The result lives outside the task because the messages and the opening are needed again
        // for e and z. The span below points into it.
        statement = make_statement();
        const std::span<const CurveScalar<C>> messages(statement.messages);
        auto permuted = permute<CurveScalar<C>, SecretVector<CurveScalar<C>>>(permutation, messages);
        // A length mismatch at this point is a caller's broken invariant. Entry points that want
        // to report it as an error must find it earlier.
        require(permuted.ok() && messages.size() == n, "the known-content argument needs one value of d per message");
        p = std::move(*permuted);
        const auto x = sokc_challenge_x(statement.c, messages);
        // shifted_i = p_i - x; a_i = shifted_0 · ... · shifted_i.
        parallel_for_each_index(n, [&](std::size_t i) { shifted[i] = scalar_sub(p[i], x); });
        prefix_products_on_pool<C>(shifted, a);
        // Chosen so that, with F_0 = f_0 − e·x, the steps F_(i+1) = (F_i·(f_(i+1) − e·x) +
        // f_delta_i) / e give F_i = e·a_i + Δ_i. Take shifted = (3, 5), d = (2, 4), e = 10: Δ =
        // (2, 0), v_0 = 0 − 10 − 12 = −22, u_0 = −8 and f_delta_0 = −228, so F_0 = 32 and F_1 =
        // (32·54 − 228) / 10 = 150, which is e·3·5.
        parallel_for_each_index(n - 1, [&](std::size_t i) {
          v[i] = scalar_sub(scalar_sub(big_delta[i + 1], scalar_mul_mod_n(big_delta[i], shifted[i + 1])),
                            scalar_mul_mod_n(a[i], d[i + 1]));
        });
        c_a = commit_or_fault<C>(commitment_key, v.span(), r_a, progress);
      });

  // All three commitments must be fixed before e exists; a commitment made afterwards could be
  // fitted to the challenge.
  const auto e = sokc_challenge_e(statement.c, std::span<const CurveScalar<C>>(statement.messages), c_d, c_delta, c_a);

  ShuffleOfKnownContentArgument<C> argument{c_d, c_delta, c_a, {}, {}, {}, {}};
  argument.f.resize(n);
  // d_i hides the permuted message p_i, so each d must be fresh for every proof: two responses
  // with the same d and different e would give p_i away.
  parallel_for_each_index(n, [&](std::size_t i) { argument.f[i] = scalar_add(scalar_mul_mod_n(p[i], e), d[i]); });
  // e·v_i − Δ_i·d_(i+1), and u_i is −Δ_i·d_(i+1).
  argument.f_delta.resize(n - 1);
  parallel_for_each_index(n - 1,
                          [&](std::size_t i) { argument.f_delta[i] = scalar_add(scalar_mul_mod_n(e, v[i]), u[i]); });
  // z is the randomness of e·c + c_d, which commits to the values f. In the same way z_delta
  // belongs to e·c_a + c_delta, which commits to f_delta.
  argument.z = scalar_add(scalar_mul_mod_n(e, statement.opening->k), r_d.k);
  argument.z_delta = scalar_add(scalar_mul_mod_n(e, r_a.k), r_delta.k);
  return argument;
}

// Adding 2 to delta avoids the unsigned wrap of d − 2 for short d. Passing also ensures n ≥ 2,
// which the n − 1 sizes and slot 0 in prove_beside rely on: d = 1 with delta = 0 is refused.
std::optional<ChainedError> delta_length_error(std::size_t d, std::size_t delta) {
  if (delta + 2 == d) return std::nullopt;
  return ChainedError("Expected delta<" + std::to_string(delta) + "> to have 2 less values than d<" +
                      std::to_string(d) + ">");
}

}  // namespace

// Makes c itself from the permuted messages. A wrong delta length, permutation length or key size
// comes back as an error, in that order, while a d that does not match the messages is a broken
// invariant.
template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    std::span<const CurveScalar<C>> messages, const Permutation& permutation, const Secret<ExponentPair<C>>& opening,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  if (auto e = delta_length_error(randomness.d.size(), randomness.delta.size())) return *e;
  auto p = permute<CurveScalar<C>, SecretVector<CurveScalar<C>>>(permutation, messages);
  if (!p.ok()) return p.error();
  require(randomness.d.size() == messages.size(), "the known-content argument needs one value of d per message");
  // A key too short for the messages fails here, before anything else is committed.
  auto c = commit_vector<C>(commitment_key, p->span(), *opening, progress);
  if (!c.ok()) return c.error();
  // The lambda borrows the messages, c and the opening by reference, which holds because
  // prove_beside calls it before returning.
  return prove_beside<C>(permutation, randomness, commitment_key, progress, [&] {
    return KnownContentStatement<C>{std::vector<CurveScalar<C>>(messages.begin(), messages.end()), *c, *opening};
  });
}

// Here the caller supplies the statement lazily, so building it can overlap with committing to d
// and u. Its c must commit to the permuted messages under its opening, since the responses are
// computed on that basis.
template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    const Permutation& permutation, const std::function<KnownContentStatement<C>()>& make_statement,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  if (auto e = delta_length_error(randomness.d.size(), randomness.delta.size())) return *e;
  // Checked up front because the commitments treat a short key as a fault. A generator for each of
  // the n values of d also covers the n − 1 values of u and v.
  require(commitment_key.size() >= randomness.d.size(), "the key must hold a generator per message");
  return prove_beside<C>(permutation, randomness, commitment_key, progress, make_statement);
}

// The member order is part of the text format, and the shuffle's JSON layout test pins it.
template <class C>
void known_content_argument_to_json(PrettyJson& writer, const ShuffleOfKnownContentArgument<C>& argument) {
  writer.begin_object();
  writer.key("c_d");
  commitment_to_json(writer, argument.c_d);
  writer.key("c_delta");
  commitment_to_json(writer, argument.c_delta);
  writer.key("c_a");
  commitment_to_json(writer, argument.c_a);
  writer.key("f");
  scalars_to_json<C>(writer, argument.f);
  writer.key("f_delta");
  scalars_to_json<C>(writer, argument.f_delta);
  writer.key("z");
  scalar_to_json(writer, argument.z);
  writer.key("z_delta");
  scalar_to_json(writer, argument.z_delta);
  writer.end_object();
}

// The templates are defined in this source file, so other files can link only against the curves
// instantiated here. A new public template needs its own line in the macro.
#define KORVEL_INSTANTIATE(C)                                                                                    \
  template Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content<C>(                          \
      std::span<const CurveScalar<C>>, const Permutation&, const Secret<ExponentPair<C>>&,                      \
      const KnownContentRandomness<C>&, const CommitmentKey<C>&, ProgressHandle);                                \
  template Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content<C>(                          \
      const Permutation&, const std::function<KnownContentStatement<C>()>&, const KnownContentRandomness<C>&,   \
      const CommitmentKey<C>&, ProgressHandle);                                                                  \
  template CurveScalar<C> sokc_challenge_x<C>(const Commitment<C>&, std::span<const CurveScalar<C>>);            \
  template CurveScalar<C> sokc_challenge_e<C>(const Commitment<C>&, std::span<const CurveScalar<C>>,             \
                                              const Commitment<C>&, const Commitment<C>&, const Commitment<C>&);  \
  template void known_content_argument_to_json<C>(PrettyJson&, const ShuffleOfKnownContentArgument<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
