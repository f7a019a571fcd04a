/*
 * Signs a message by hashing the nonce point's text with it into a challenge e, then answering
 * with s = k - e·x. The challenge comes first because the response is computed from it. With k =
 * 7, x = 3 and e = 2, s is 1, and a verifier gets back 1 + 2·3 = 7.
 */
#include "crypto/schnorr/scheme.hpp"

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"

namespace korvel::crypto {

template <class C>
CurveScalar<C> schnorr_challenge(std::string_view message, const CurvePoint<C>& nonce_point) {
  const std::string r_text = point_to_hex(nonce_point);
  auto h = hash_update_joined(challenge_hasher_new<C>(), {std::string_view(r_text), message});
  return hash_to_scalar_or_fault(std::move(h), "Hashing failed.");
}

template <class C>
Signature<C> schnorr_sign(std::string_view message, const CurveScalar<C>& x,
                          std::optional<Secret<ExponentPair<C>>> nonce) {
  if (!nonce) nonce.emplace(random_exponent_pair<C>());
  const ExponentPair<C>& pair = **nonce;
  const CurveScalar<C> e = schnorr_challenge(message, pair.K);
  // The product stays in a Secret because e is published in the signature: whoever learns e·x can
  // divide by a nonzero e and obtain x.
  const Secret<CurveScalar<C>> ex = scalar_mul_mod_n(e, x);
  return Signature<C>{e, scalar_sub(pair.k, *ex)};
}

template <class C>
std::string fmt_signature(const Signature<C>& signature) {
  std::string out = scalar_to_hex(signature.e);
  out += ',';
  out += scalar_to_hex(signature.s);
  return out;
}

// The template bodies are visible in this source file alone, so other sources can link against
// them for the curves instantiated here.
#define KORVEL_INSTANTIATE(C)                                                                              \
  template CurveScalar<C> schnorr_challenge<C>(std::string_view, const CurvePoint<C>&);                   \
  template Signature<C> schnorr_sign<C>(std::string_view, const CurveScalar<C>&,                         \
                                        std::optional<Secret<ExponentPair<C>>>);                          \
  template std::string fmt_signature<C>(const Signature<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
