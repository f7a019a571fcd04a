#pragma once
// Multi-scalar sums Σ k_i·P_i over public data. VARIABLE-TIME: branches and memory indices
// depend on the scalars, so never pass a secret scalar here (multiplication.hpp has the
// constant-time forms).
//
// Contract:
// - points are on the curve and never the identity (Affine); scalars are reduced;
// - the result is Projective and may be the identity;
// - straus_vt suits a few terms (width-5 NAF, a table of odd multiples per point, one chain
//   of doublings); pippenger_vt suits many (signed digits of `window_bits` bits, 2^(c−1)
//   buckets per window). pippenger_vt runs its windows in parallel on the work pool and calls
//   window_done(j) once per window j, from the pool's threads;
// - pippenger_window_bits(m) is the width (2..16) that minimises the work for m terms.
#include <cstddef>
#include <functional>
#include <span>

#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"

namespace korvel::crypto::fast {

// How the backend splits a public sum: below kStrausTerms terms (after dropping the identity
// and zero scalars) Straus beats the buckets; larger sums go in chunks of kPippengerChunk
// terms, each chunk with its own buckets, all chunks on the pool.
inline constexpr std::size_t kStrausTerms = 112;
inline constexpr std::size_t kPippengerChunk = std::size_t{1} << 16;

template <class C>
typename Points<C>::Projective straus_vt(std::span<const typename Points<C>::Affine> points,
                                         std::span<const typename ScalarField<C>::Value> scalars);

template <class C>
std::size_t pippenger_windows(std::size_t window_bits);

template <class C>
std::size_t pippenger_window_bits(std::size_t terms);

template <class C>
typename Points<C>::Projective pippenger_vt(std::span<const typename Points<C>::Affine> points,
                                            std::span<const typename ScalarField<C>::Value> scalars,
                                            std::size_t window_bits,
                                            const std::function<void(std::size_t window)>& window_done);

}  // namespace korvel::crypto::fast
