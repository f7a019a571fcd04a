#pragma once
// Schnorr signatures over a message text: e = H(point text of R "-" message), s = k − e·x.
//
// A verifier with Y = x·G recomputes R = s·G + e·Y and accepts when the challenge of the
// message with that R equals e. The library only signs.
//
// Contract:
// - the message bytes are fed unchanged (nothing escaped, trimmed or re-encoded);
// - neither x nor the nonce is tested for zero;
// - a given nonce pair is used as it is (K is not recomputed from k); an absent one is drawn
//   fresh from the calling thread's generator; either is wiped when signing ends;
// - a challenge hash that finds no scalar is a broken invariant: InternalFault "Hashing failed.".
#include <optional>
#include <string>
#include <string_view>

#include "crypto/group/values.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

template <class C>
struct Signature {
  CurveScalar<C> e;  // the challenge
  CurveScalar<C> s;  // the response
  friend bool operator==(const Signature&, const Signature&) = default;
};

template <class C>
CurveScalar<C> schnorr_challenge(std::string_view message, const CurvePoint<C>& nonce_point);

template <class C>
Signature<C> schnorr_sign(std::string_view message, const CurveScalar<C>& x,
                          std::optional<Secret<ExponentPair<C>>> nonce = std::nullopt);

// The scalar text of e, one comma, the scalar text of s.
template <class C>
std::string fmt_signature(const Signature<C>& signature);

}  // namespace korvel::crypto
