/*
 * Takes square-root candidates for a list of field elements, eight per pass through AVX-512 lanes.
 * The batch function checks that the three lists have equal length, cuts them into groups of eight
 * with a shorter last one, and hands each group over by pointer. A group is raised to the root
 * exponent in one chain, and each candidate is squared and compared with its input to set the
 * flag. A value with no root still gets its candidate written, so callers must read is_square.
 */
#include "crypto/group/fast/lanes/lane_sqrt.hpp"

#include <algorithm>

#include "crypto/group/fast/lanes/lane_field.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto::fast::lanes {
namespace {

template <class C>
using Fe = typename Points<C>::Fe;

// The roots of the first count ≤ 8 values in one lane group; the lanes past count repeat the
// first value.
template <class C>
[[gnu::target("avx512f,avx512ifma"), gnu::noinline]] void lane_group_sqrt(const Fe<C>* values, Fe<C>* roots,
                                                                          std::uint8_t* is_square, std::size_t count) {
  using LF = LaneField<C>;
  Fe<C> unused[8];
  const Fe<C>* in[8];
  Fe<C>* out[8];
  for (std::size_t l = 0; l < 8; ++l) {
    in[l] = &values[l < count ? l : 0];
    // With count = 3, lanes 3 to 7 read values[0] and write to unused, so a short group touches
    // nothing past either list.
    out[l] = l < count ? &roots[l] : &unused[l];
  }
  const auto a = LF::load(in);
  const auto root = LF::run_chain(a, Points<C>::F::sqrt_chain);
  const __mmask8 square = LF::equal(LF::sqr(root), a);
  LF::store(root, out);
  for (std::size_t l = 0; l < count; ++l) is_square[l] = (square >> l) & 1;
}

}  // namespace

template <class C>
void lane_sqrt_batch(std::span<const Fe<C>> values, std::span<Fe<C>> roots, std::span<std::uint8_t> is_square) {
  require(values.size() == roots.size() && values.size() == is_square.size(),
          "lane_sqrt_batch: lists of different lengths");
  for (std::size_t begin = 0; begin < values.size(); begin += 8) {
    const std::size_t count = std::min<std::size_t>(8, values.size() - begin);
    lane_group_sqrt<C>(&values[begin], &roots[begin], &is_square[begin], count);
  }
}

template void lane_sqrt_batch<P384>(std::span<const Fe<P384>>, std::span<Fe<P384>>, std::span<std::uint8_t>);
template void lane_sqrt_batch<P521>(std::span<const Fe<P521>>, std::span<Fe<P521>>, std::span<std::uint8_t>);

}  // namespace korvel::crypto::fast::lanes
