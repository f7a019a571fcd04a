#include "pedersen/scheme.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <string>

#include "group/arithmetic.hpp"
#include "group/text.hpp"
#include "hashing/hash_to_group.hpp"

namespace korvel::crypto {

template <class C>
CurvePoint<C> pedersen_generator(std::uint64_t i, std::string_view g_text, std::string_view label) {
  std::string text;
  text.reserve(label.size() + g_text.size() + 22);
  text += label;
  text += '-';
  text += g_text;
  text += '-';
  text += std::to_string(i);
  auto point = hash_to_point<C>(text);
  if (!point.ok()) throw InternalFault("unexpected error result: " + point.error().to_string());
  return *point;
}

template <class C>
CommitmentKey<C> commitment_key_new(std::uint64_t n, std::string_view label) {
  const std::string g_text = point_to_hex(generator<C>());
  CommitmentKey<C> key;
  key.generators.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) key.generators.push_back(pedersen_generator<C>(i, g_text, label));
  return key;
}

template <class C>
Result<Commitment<C>> commit_vector(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                    const ExponentPair<C>& randomness, ProgressHandle progress) {
  const std::size_t n = key.size();
  if (messages.size() > n) {
    return ChainedError("Cannot commit to " + std::to_string(messages.size()) + " messages. Maximum is " +
                        std::to_string(n) + ".");
  }
  // The messages are a mix's witness (a permutation, blinding values): the padded copy is
  // wiped once the sum is made.
  std::vector<CurveScalar<C>> padded(n);
  std::copy(messages.begin(), messages.end(), padded.begin());

  // The messages are secret, so each product takes the constant-time multiplication rather
  // than the variable-time multi-scalar sum. Point addition is exact, so however the pool
  // groups the partial sums, the total is the same.
  CurvePoint<C> sum = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, n), CurvePoint<C>::identity(),
      [&](const tbb::blocked_range<std::size_t>& range, CurvePoint<C> acc) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
          acc = point_add(acc, point_mul(key.generators[i], padded[i]));
          progress_bar_inc(progress, 1);
        }
        return acc;
      },
      [](const CurvePoint<C>& a, const CurvePoint<C>& b) { return point_add(a, b); });
  sum = point_add(sum, randomness.K);
  for (auto& m : padded) wipe(m);
  return Commitment<C>{sum, std::nullopt};
}

#define KORVEL_INSTANTIATE(C)                                                                        \
  template CurvePoint<C> pedersen_generator<C>(std::uint64_t, std::string_view, std::string_view);   \
  template CommitmentKey<C> commitment_key_new<C>(std::uint64_t, std::string_view);                  \
  template Result<Commitment<C>> commit_vector<C>(const CommitmentKey<C>&, std::span<const CurveScalar<C>>, \
                                                  const ExponentPair<C>&, ProgressHandle);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
