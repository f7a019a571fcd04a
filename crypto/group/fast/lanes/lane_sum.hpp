#pragma once
// The constant-time multi-scalar sum in eight AVX-512 IFMA lanes (lane_field.hpp): a chunk's
// terms spread over eight accumulators (term t in lane t mod 8), per window five lane
// doublings and per group of eight terms one scan of their 16 affine multiples with per-lane
// masks and one complete mixed addition; the eight accumulators summed at the end.
//
// Contract: the same as secret_sum and secret_sum_of_points (msm_secret.hpp), constant-time
// in the scalars, digits and accumulators wiped; `windows` (1..kAllWindows<C>, all of
// them by default) is a public bound: the sum runs the lowest `windows` windows, and a scalar
// with a digit above them is a broken invariant (InternalFault, found without a branch on any
// one scalar).
// Only for curves with kHasLanes, and only where lanes_enabled() says the processor and the
// operating system run AVX-512 IFMA.
#include <cstddef>
#include <span>
#include <type_traits>

#include "crypto/group/fast/msm_secret.hpp"
#include "crypto/group/fast/multiplication.hpp"
#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"

namespace korvel::crypto::fast::lanes {

// The curves whose lane product beats eight scalar ones by far (see the lane benchmark);
// the 256-bit curves keep the scalar code.
template <class C>
inline constexpr bool kHasLanes = std::is_same_v<C, P384> || std::is_same_v<C, P521>;

// AVX-512 F and IFMA in CPUID, and the zmm state enabled by the operating system (XGETBV).
bool lanes_available();

// The lanes where they run, except while the tests force the portable code (which switches
// the assembly fields off too), so that the scalar path stays tested on this machine.
inline bool lanes_enabled() {
  static const bool available = lanes_available();
  return available && use_adx;
}

template <class C>
typename Points<C>::Projective lane_secret_sum(std::span<const typename Points<C>::Affine> multiples,
                                               std::span<const typename ScalarField<C>::Value> scalars,
                                               std::size_t windows = kAllWindows<C>);

template <class C>
typename Points<C>::Projective lane_secret_sum_of_points(std::span<const typename Points<C>::Affine> points,
                                                         std::span<const typename ScalarField<C>::Value> scalars,
                                                         std::size_t windows = kAllWindows<C>);

// out[i] = k_i·P from P's table (multiplication.hpp), eight scalars at a time: per window one
// scan of the window's 16 entries with per-lane masks and one lane complete mixed addition.
// Constant-time in the scalars like table_mul_ct.
template <class C>
void lane_table_mul_batch(const MultiplesTable<C>& table, std::span<const typename ScalarField<C>::Value> scalars,
                          std::span<typename Points<C>::Projective> out);

// secret_sum and secret_sum_of_points in lanes where they run, else the scalar code.
template <class C>
typename Points<C>::Projective chunk_secret_sum(std::span<const typename Points<C>::Affine> multiples,
                                                std::span<const typename ScalarField<C>::Value> scalars,
                                                std::size_t windows = kAllWindows<C>) {
  if constexpr (kHasLanes<C>) {
    if (lanes_enabled()) return lane_secret_sum<C>(multiples, scalars, windows);
  }
  return secret_sum<C>(multiples, scalars, windows);
}

template <class C>
typename Points<C>::Projective chunk_secret_sum_of_points(std::span<const typename Points<C>::Affine> points,
                                                          std::span<const typename ScalarField<C>::Value> scalars,
                                                          std::size_t windows = kAllWindows<C>) {
  if constexpr (kHasLanes<C>) {
    if (lanes_enabled()) return lane_secret_sum_of_points<C>(points, scalars, windows);
  }
  return secret_sum_of_points<C>(points, scalars, windows);
}

}  // namespace korvel::crypto::fast::lanes
