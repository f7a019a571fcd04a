#pragma once
// Deterministic maps from public bytes into the group, by try and increment: the decimal
// counter 0..9999 is appended after a "-" and the first digest that makes a valid point or
// scalar is the result.
#include <string_view>

#include "crypto/hashing/challenge_hasher.hpp"
#include "crypto/support/result.hpp"

namespace korvel::crypto {

// The point with even y whose x is the digest of "text-i" for the smallest valid i.
template <class C> Result<CurvePoint<C>> hash_to_point(std::string_view text);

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
