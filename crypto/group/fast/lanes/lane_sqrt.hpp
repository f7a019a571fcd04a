#pragma once
// Square roots eight at a time in AVX-512 IFMA lanes (lane_field.hpp), for the decoding of
// many compressed points: the scalar field's own chain of (p + 1)/4 in every lane, and its
// check root² = a.
// Only for curves with kHasLanes, and only where lanes_enabled() (lane_sum.hpp).
#include <cstdint>
#include <span>

#include "crypto/group/fast/lanes/lane_sum.hpp"
#include "crypto/group/fast/point.hpp"

namespace korvel::crypto::fast::lanes {

// roots[i] = values[i]^((p+1)/4) and is_square[i] = 1 where roots[i]² = values[i], else 0:
// what the scalar sqrt gives, for lists of any (equal) length; the last group's lanes past
// the end of the list compute a root that is thrown away.
template <class C>
void lane_sqrt_batch(std::span<const typename Points<C>::Fe> values, std::span<typename Points<C>::Fe> roots,
                     std::span<std::uint8_t> is_square);

}  // namespace korvel::crypto::fast::lanes
