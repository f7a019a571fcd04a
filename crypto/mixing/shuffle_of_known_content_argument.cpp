#include "crypto/mixing/shuffle_of_known_content_argument.hpp"

#include <algorithm>
#include <string>

#include "crypto/group/arithmetic.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {
namespace {

constexpr const char* kHashFault = "Failed to hash into scalar";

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
  auto h = hash_update_separator(x_transcript(c, messages));
  h = hash_update_joined<C>(std::move(h), {fmt_commitment(c_d), fmt_commitment(c_delta), fmt_commitment(c_a)});
  return hash_to_scalar_or_fault(std::move(h), kHashFault);
}

namespace {

template <class C>
Commitment<C> commit_or_fault(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                              const ExponentPair<C>& randomness, ProgressHandle progress) {
  auto c = commit_vector(key, messages, randomness, progress);
  if (!c.ok()) throw InternalFault("unexpected error result: " + c.error().to_string());
  return *c;
}

// The argument once the messages are checked and permuted (p) and the key is known to hold a
// generator per message. make_c() gives c. The commitments c_d and c_delta need only the fresh
// values, so they run beside c, x, the running products and c_a, which follow one another.
template <class C, class MakeC>
ShuffleOfKnownContentArgument<C> prove_checked(std::span<const CurveScalar<C>> messages,
                                               const SecretVector<CurveScalar<C>>& p, const ExponentPair<C>& opening,
                                               const KnownContentRandomness<C>& randomness,
                                               const CommitmentKey<C>& commitment_key, ProgressHandle progress,
                                               const MakeC& make_c) {
  const std::span<const CurveScalar<C>> d = randomness.d.span();
  const std::span<const CurveScalar<C>> delta = randomness.delta.span();
  const ExponentPair<C>& r_d = *randomness.r_d;
  const ExponentPair<C>& r_delta = *randomness.r_delta;
  const ExponentPair<C>& r_a = *randomness.r_a;
  const std::size_t n = d.size();

  // Δ = (d_0, delta_0 .. delta_(n-3), 0).
  SecretVector<CurveScalar<C>> big_delta(n);
  big_delta[0] = d[0];
  std::copy(delta.begin(), delta.end(), big_delta.begin() + 1);
  SecretVector<CurveScalar<C>> a(n), u(n - 1), v(n - 1), shifted(n);

  Commitment<C> c, c_d, c_delta, c_a;
  CurveScalar<C> x;
  run_side_by_side(
      [&] { c_d = commit_or_fault(commitment_key, d, r_d, progress); },
      [&] {
        parallel_for_each_index(n - 1,
                                [&](std::size_t i) { u[i] = scalar_negate(scalar_mul_mod_n(big_delta[i], d[i + 1])); });
        c_delta = commit_or_fault<C>(commitment_key, u.span(), r_delta, progress);
      },
      [&] {
        c = make_c();
        x = sokc_challenge_x(c, messages);
        // shifted_i = p_i - x; a_i = shifted_0 · ... · shifted_i.
        Secret<CurveScalar<C>> running = scalar_from_u64<C>(1);
        for (std::size_t i = 0; i < n; ++i) {
          shifted[i] = scalar_sub(p[i], x);
          *running = scalar_mul_mod_n(*running, shifted[i]);
          a[i] = *running;
        }
        parallel_for_each_index(n - 1, [&](std::size_t i) {
          v[i] = scalar_sub(scalar_sub(big_delta[i + 1], scalar_mul_mod_n(big_delta[i], shifted[i + 1])),
                            scalar_mul_mod_n(a[i], d[i + 1]));
        });
        c_a = commit_or_fault<C>(commitment_key, v.span(), r_a, progress);
      });

  const auto e = sokc_challenge_e(c, messages, c_d, c_delta, c_a);

  ShuffleOfKnownContentArgument<C> argument{c_d, c_delta, c_a, {}, {}, {}, {}};
  argument.f.resize(n);
  parallel_for_each_index(n, [&](std::size_t i) { argument.f[i] = scalar_add(scalar_mul_mod_n(p[i], e), d[i]); });
  // e·v_i − Δ_i·d_(i+1), and u_i is −Δ_i·d_(i+1).
  argument.f_delta.resize(n - 1);
  parallel_for_each_index(n - 1,
                          [&](std::size_t i) { argument.f_delta[i] = scalar_add(scalar_mul_mod_n(e, v[i]), u[i]); });
  argument.z = scalar_add(scalar_mul_mod_n(e, opening.k), r_d.k);
  argument.z_delta = scalar_add(scalar_mul_mod_n(e, r_a.k), r_delta.k);
  return argument;
}

// The checks in their order, then p: the messages in the permutation's order.
template <class C>
Result<SecretVector<CurveScalar<C>>> checked_permuted(std::span<const CurveScalar<C>> messages,
                                                     const Permutation& permutation,
                                                     const KnownContentRandomness<C>& randomness) {
  const std::size_t d = randomness.d.size(), delta = randomness.delta.size();
  if (delta + 2 != d) {
    return ChainedError("Expected delta<" + std::to_string(delta) + "> to have 2 less values than d<" +
                        std::to_string(d) + ">");
  }
  auto permuted = permute<CurveScalar<C>, SecretVector<CurveScalar<C>>>(permutation, messages);
  if (!permuted.ok()) return permuted.error();
  require(d == messages.size(), "the known-content argument needs one value of d per message");
  return permuted;
}

}  // namespace

template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    std::span<const CurveScalar<C>> messages, const Permutation& permutation, const Secret<ExponentPair<C>>& opening,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  auto p = checked_permuted<C>(messages, permutation, randomness);
  if (!p.ok()) return p.error();
  // A key too short for the messages fails here, before anything else is committed.
  auto c = commit_vector<C>(commitment_key, p->span(), *opening, progress);
  if (!c.ok()) return c.error();
  return prove_checked<C>(messages, *p, *opening, randomness, commitment_key, progress, [&] { return *c; });
}

template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    std::span<const CurveScalar<C>> messages, const Permutation& permutation, const Secret<ExponentPair<C>>& opening,
    const std::function<Commitment<C>()>& make_c, const KnownContentRandomness<C>& randomness,
    const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  auto p = checked_permuted<C>(messages, permutation, randomness);
  if (!p.ok()) return p.error();
  require(commitment_key.size() >= messages.size(), "the key must hold a generator per message");
  return prove_checked<C>(messages, *p, *opening, randomness, commitment_key, progress, make_c);
}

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

#define KORVEL_INSTANTIATE(C)                                                                                    \
  template Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content<C>(                          \
      std::span<const CurveScalar<C>>, const Permutation&, const Secret<ExponentPair<C>>&,                      \
      const KnownContentRandomness<C>&, const CommitmentKey<C>&, ProgressHandle);                                \
  template Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content<C>(                          \
      std::span<const CurveScalar<C>>, const Permutation&, const Secret<ExponentPair<C>>&,                      \
      const std::function<Commitment<C>()>&, const KnownContentRandomness<C>&, const CommitmentKey<C>&,         \
      ProgressHandle);                                                                                           \
  template CurveScalar<C> sokc_challenge_x<C>(const Commitment<C>&, std::span<const CurveScalar<C>>);            \
  template CurveScalar<C> sokc_challenge_e<C>(const Commitment<C>&, std::span<const CurveScalar<C>>,             \
                                              const Commitment<C>&, const Commitment<C>&, const Commitment<C>&);  \
  template void known_content_argument_to_json<C>(PrettyJson&, const ShuffleOfKnownContentArgument<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
