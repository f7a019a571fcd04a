#pragma once
// The ElGamal ciphertext algebra shared by the mixing entry and the ciphertext-shuffle prover.
// A Cryptogram (r, c) encrypts M under Y = x·G when c - x·r = M.
//
// Contract: pure functions of their arguments, safe on any thread, no failure; every result
// point is affine. The scalars of reencrypt, elgamal_encrypt and cryptogram_scale may be
// secret (re-encryption randomness, blinders) and go through the constant-time multiplication.
#include <span>

#include "crypto/group/forms.hpp"
#include "crypto/group/values.hpp"

namespace korvel::crypto {

// (K, k·Y + M): K is the pair's own point, not recomputed from k.
template <class C>
Cryptogram<C> elgamal_encrypt(const CurvePoint<C>& message, const CurvePoint<C>& public_key, const ExponentPair<C>& pair);

// The componentwise sum, (O, O) for an empty list; each component is summed on the pool.
template <class C>
Cryptogram<C> homomorphic_add(std::span<const Cryptogram<C>> cryptograms);

// (s·r, s·c).
template <class C>
Cryptogram<C> cryptogram_scale(const Cryptogram<C>& cryptogram, const CurveScalar<C>& s);

// The cryptogram plus an encryption of the identity: (r + K, c + k·Y). The message is unchanged.
template <class C>
Cryptogram<C> reencrypt(const Cryptogram<C>& cryptogram, const ExponentPair<C>& pair, const CurvePoint<C>& public_key);

}  // namespace korvel::crypto
