#pragma once
// The constant-time multi-scalar sum Σ k_i·P_i: secret scalars over public points.
//
// Straus over fixed 5-bit signed windows: one chain of doublings shared by all terms of a
// chunk, and per term and window one scan of the point's 16 affine multiples and one complete
// mixed addition.
//
// Contract:
// - points are public and, being Affine, never the identity; scalars are reduced and secret:
//   secret_sum reads every multiple of a term on every window, adds with the complete formula
//   and never branches on a digit, and wipes its digits and accumulators;
// - make_multiples writes (j+1)·P_t at 16·t + j for every point P_t. It works only on the
//   points, which are public, so it may branch on them; it adds affine points in batches that
//   share one inversion per doubling of the multiple (four for all the points), about a third
//   of the cost of projective complete additions and a normalisation;
// - secret_sum takes 16 multiples per scalar (from make_multiples, possibly made once for many
//   sums) and gives the Projective sum, the identity included;
// - it runs the given number of windows, the lowest ones: all of them by default, fewer for
//   scalars under a public bound (windows_for_bits). A scalar that does not fit in that many
//   windows is a broken invariant (InternalFault), found without a branch on any one scalar.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/group/fast/multiplication.hpp"
#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"
#include "crypto/support/fill_later.hpp"

namespace korvel::crypto::fast {

template <class C>
void make_multiples(std::span<const typename Points<C>::Affine> points, std::span<typename Points<C>::Affine> out);

// Every window of a full scalar.
template <class C>
inline constexpr std::size_t kAllWindows = SignedDigits<C>::count;

// The windows that scalars below 2^bits take: the top one holds a digit of up to 16 whose sign
// needs the bit above the bound.
template <class C>
constexpr std::size_t windows_for_bits(std::size_t bits) {
  return std::min(kAllWindows<C>, (bits + kWindowBits) / kWindowBits);
}

template <class C>
typename Points<C>::Projective secret_sum(std::span<const typename Points<C>::Affine> multiples,
                                          std::span<const typename ScalarField<C>::Value> scalars,
                                          std::size_t windows = kAllWindows<C>);

// make_multiples and secret_sum in one, on the calling thread's scratch space.
template <class C>
typename Points<C>::Projective secret_sum_of_points(std::span<const typename Points<C>::Affine> points,
                                                    std::span<const typename ScalarField<C>::Value> scalars,
                                                    std::size_t windows = kAllWindows<C>);

// The multiples of a list of points kept for many sums over them, in make_multiples' layout,
// for the first covered() points (a memory budget bounds them; the rest are made per chunk as
// usual). An identity point holds the generator's multiples and its term is dropped.
template <class C>
struct SecretSumMultiples {
  FillLaterVector<typename Points<C>::Affine> entries;  // written block by block on the pool
  std::vector<std::uint8_t> identity;
  std::size_t covered() const { return identity.size(); }
};
// At most this many bytes of shared multiples: 32,768 points on P-256, 14,563 on P-521, and
// some 32 bytes per ciphertext of a mix of a million. Twice as many cost a mix of 100,000
// rows a sixth more peak memory for 3 % of its time.
inline constexpr std::size_t kSharedMultiplesBytes = std::size_t{32} << 20;

// Terms per chunk of the backend's constant-time sum: the chunk's multiples (16 points per
// term) stay in the core's cache while every window reads them, and its doublings are shared.
template <class C>
inline constexpr std::size_t kSecretSumChunk = 256;

}  // namespace korvel::crypto::fast
