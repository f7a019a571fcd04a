#pragma once
// Deterministic maps from public bytes into the group, by try and increment: the decimal
// counter 0..9999 is appended after a "-" and the first digest that makes a valid point or
// scalar is the result.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/hashing/challenge_hasher.hpp"
#include "crypto/support/result.hpp"

namespace korvel::crypto {

// The point with even y whose x is the digest of "text-i" for the smallest valid i.
template <class C> Result<CurvePoint<C>> hash_to_point(std::string_view text);

// hash_to_point of every text (out[k] for texts[k]), on the calling thread, round by round: in
// round i every text still without a point gives its candidate i to one batched decode, so that
// the backend takes their square roots together. Fails as hash_to_point does when one of the
// texts finds no point.
template <class C> Result<std::vector<CurvePoint<C>>> hash_to_points(std::span<const std::string> texts);

// The digest of the fed transcript, "-" and i, read as an integer, for the smallest i below n.
template <class C> Result<CurveScalar<C>> hash_to_scalar(ChallengeHasher<C> state);

// hash_to_scalar for callers that hold a failure for a broken invariant: raises the internal
// fault with the caller's text.
template <class C>
CurveScalar<C> hash_to_scalar_or_fault(ChallengeHasher<C> state, const char* fault) {
  auto r = hash_to_scalar(std::move(state));
  if (!r.ok()) throw InternalFault(fault);
  return *r;
}

}  // namespace korvel::crypto
