#include "crypto/mixing/shuffle_of_known_content_argument.hpp"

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

template <class C>
Result<ShuffleOfKnownContentArgument<C>> prove_shuffle_of_known_content(
    std::span<const CurveScalar<C>> messages, const Permutation& permutation, const Secret<ExponentPair<C>>& opening,
    const KnownContentRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  const std::span<const CurveScalar<C>> d = randomness.d.span();
  const std::span<const CurveScalar<C>> delta = randomness.delta.span();
  const ExponentPair<C>& r_d = *randomness.r_d;
  const ExponentPair<C>& r_delta = *randomness.r_delta;
  const ExponentPair<C>& r_a = *randomness.r_a;
  if (delta.size() + 2 != d.size()) {
    return ChainedError("Expected delta<" + std::to_string(delta.size()) + "> to have 2 less values than d<" +
                        std::to_string(d.size()) + ">");
  }
  const std::size_t n = d.size();

  // Δ = (d_0, delta_0 .. delta_(n-3), 0).
  SecretVector<CurveScalar<C>> big_delta(n);
  big_delta[0] = d[0];
  std::copy(delta.begin(), delta.end(), big_delta.begin() + 1);

  auto permuted = permute<CurveScalar<C>, SecretVector<CurveScalar<C>>>(permutation, messages);
  if (!permuted.ok()) return permuted.error();
  const SecretVector<CurveScalar<C>>& p = *permuted;
  SecretVector<CurveScalar<C>> a(n), u(n - 1), v(n - 1), shifted(n);
  require(n == messages.size(), "the known-content argument needs one value of d per message");

  auto c = commit_vector(commitment_key, p.span(), *opening, progress);
  if (!c.ok()) return c.error();
  const auto x = sokc_challenge_x(*c, messages);

  // shifted_i = p_i - x; a_i = shifted_0 · ... · shifted_i.
  Secret<CurveScalar<C>> running = scalar_from_u64<C>(1);
  for (std::size_t i = 0; i < n; ++i) {
    shifted[i] = scalar_sub(p[i], x);
    *running = scalar_mul_mod_n(*running, shifted[i]);
    a[i] = *running;
  }

  auto c_d = commit_vector(commitment_key, d, r_d, progress);
  if (!c_d.ok()) return c_d.error();

  parallel_for_each_index(n - 1,
                          [&](std::size_t i) { u[i] = scalar_negate(scalar_mul_mod_n(big_delta[i], d[i + 1])); });
  auto c_delta = commit_vector<C>(commitment_key, u.span(), r_delta, progress);
  if (!c_delta.ok()) return c_delta.error();

  parallel_for_each_index(n - 1, [&](std::size_t i) {
    v[i] = scalar_sub(scalar_sub(big_delta[i + 1], scalar_mul_mod_n(big_delta[i], shifted[i + 1])),
                      scalar_mul_mod_n(a[i], d[i + 1]));
  });
  auto c_a = commit_vector<C>(commitment_key, v.span(), r_a, progress);
  if (!c_a.ok()) return c_a.error();

  const auto e = sokc_challenge_e(*c, messages, *c_d, *c_delta, *c_a);

  ShuffleOfKnownContentArgument<C> argument{*c_d, *c_delta, *c_a, {}, {}, {}, {}};
  argument.f.resize(n);
  parallel_for_each_index(n, [&](std::size_t i) { argument.f[i] = scalar_add(scalar_mul_mod_n(p[i], e), d[i]); });
  // e·v_i − Δ_i·d_(i+1), and u_i is −Δ_i·d_(i+1).
  argument.f_delta.resize(n - 1);
  parallel_for_each_index(n - 1,
                          [&](std::size_t i) { argument.f_delta[i] = scalar_add(scalar_mul_mod_n(e, v[i]), u[i]); });
  argument.z = scalar_add(scalar_mul_mod_n(e, opening->k), r_d.k);
  argument.z_delta = scalar_add(scalar_mul_mod_n(e, r_a.k), r_delta.k);
  return argument;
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
  template CurveScalar<C> sokc_challenge_x<C>(const Commitment<C>&, std::span<const CurveScalar<C>>);            \
  template CurveScalar<C> sokc_challenge_e<C>(const Commitment<C>&, std::span<const CurveScalar<C>>,             \
                                              const Commitment<C>&, const Commitment<C>&, const Commitment<C>&);  \
  template void known_content_argument_to_json<C>(PrettyJson&, const ShuffleOfKnownContentArgument<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
