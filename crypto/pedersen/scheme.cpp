/*
 * Derives the generators of a commitment key by hashing indexed texts, and sums messages over
 * them. commitment_key_new hashes the generators in blocks on the pool, and
 * commitment_key_for_prover adds a table of their multiples. The commit_vector overloads and
 * public_messages_sum share messages_sum, which checks the length and keeps the progress count;
 * they differ in the multiplication they hand it and in whether the randomness point is added. The
 * templates are defined here rather than in the header, so the macro at the end instantiates them
 * per curve.
 */
#include "crypto/pedersen/scheme.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {

namespace {

// Generators hashed together: enough that their candidates fill the lanes of the batched
// decode round after round, few enough that a key of a few thousand keeps the pool busy.
constexpr std::size_t kGeneratorBlock = 128;

// The single place where the hashed text is put together, so a generator made alone and one made
// in a block agree. Label L and index 10 give "L-", the text of G, and "-10".
std::string generator_text(std::uint64_t i, std::string_view g_text, std::string_view label) {
  std::string text;
  // 22 covers the two dashes and the 20 digits of the largest 64-bit index.
  text.reserve(label.size() + g_text.size() + 22);
  text += label;
  text += '-';
  text += g_text;
  text += '-';
  text += std::to_string(i);
  return text;
}

// Never returns, so callers may dereference their result right after the check.
[[noreturn]] void hash_fault(const ChainedError& error) {
  throw InternalFault("unexpected error result: " + error.to_string());
}

}  // namespace

template <class C>
CurvePoint<C> pedersen_generator(std::uint64_t i, std::string_view g_text, std::string_view label) {
  auto point = hash_to_point<C>(generator_text(i, g_text, label));
  if (!point.ok()) hash_fault(point.error());
  return *point;
}

template <class C>
CommitmentKey<C> commitment_key_new(std::uint64_t n, std::string_view label) {
  const std::string g_text = point_to_hex(generator<C>());
  // The vector gets its full size before the pool starts: blocks write to separate ranges of it,
  // which needs no lock as long as nothing resizes it meanwhile.
  CommitmentKey<C> key;
  // Each generator depends only on its index, so the blocks are hashed on the pool.
  key.generators.resize(n);
  // Rounds up: 600 generators give 727 / 128 = 5 blocks, the last holding indices 512 to 599. n =
  // 0 gives no block and an empty key.
  const std::size_t blocks = (n + kGeneratorBlock - 1) / kGeneratorBlock;
  parallel_for_each_index(blocks, [&](std::size_t b) {
    const std::size_t begin = b * kGeneratorBlock, end = std::min<std::size_t>(n, begin + kGeneratorBlock);
    std::vector<std::string> texts;
    texts.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) texts.push_back(generator_text(i, g_text, label));
    auto points = hash_to_points<C>(texts);
    if (!points.ok()) hash_fault(points.error());
    // The points come back in the order of the texts, so the block's first point belongs at index
    // begin.
    std::copy(points->begin(), points->end(), key.generators.begin() + begin);
  });
  return key;
}

template <class C>
CommitmentKey<C> commitment_key_for_prover(std::uint64_t n, std::string_view label) {
  CommitmentKey<C> key = commitment_key_new<C>(n, label);
  // The table is built from the finished generators and must go on matching them. Copies of the
  // key share it through the pointer.
  key.multiples = std::make_shared<const MultiScalarTable<C>>(std::span<const CurvePoint<C>>(key.generators));
  return key;
}

namespace {

// Σ m_i·G_i by `sum(generators, report)` over the generators the messages take. Generators past
// the last message would only add zero terms: they are left out of the sum but still counted,
// so progress moves by the key's length.
template <class C, class Sum>
Result<CurvePoint<C>> messages_sum(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                   ProgressHandle progress, const Sum& sum) {
  const std::size_t n = key.size();
  // The check comes before the sum and before any progress, which is why a failed call reports
  // nothing. It also keeps first(m) within the generators.
  if (messages.size() > n) {
    return ChainedError("Cannot commit to " + std::to_string(messages.size()) + " messages. Maximum is " +
                        std::to_string(n) + ".");
  }
  const std::size_t m = messages.size();
  const BatchProgress report = [progress](std::size_t done) { progress_bar_inc(progress, done); };
  const CurvePoint<C> out = sum(std::span<const CurvePoint<C>>(key.generators).first(m), report);
  // The sum reports its own m terms and this adds the rest: two messages under a key of four count
  // 2 + 2.
  progress_bar_inc(progress, n - m);
  return out;
}

// The messages are a mix's witness (a permutation, blinding values), so the sum takes the
// constant-time multi-scalar form, over the key's shared multiples where it has them.
template <class C, class... Bound>
Result<Commitment<C>> secret_commitment(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                        const ExponentPair<C>& randomness, ProgressHandle progress,
                                        const Bound&... bound) {
  // bound is an empty pack or one ScalarBound, so this one body serves both commit_vector
  // overloads. With or without the table, the generators passed are the prefix that matches the
  // messages.
  auto sum = messages_sum<C>(key, messages, progress, [&](auto generators, const BatchProgress& report) {
    return key.multiples ? multi_scalar_mul_secret<C>(*key.multiples, generators, messages, bound..., report)
                         : multi_scalar_mul_secret<C>(generators, messages, bound..., report);
  });
  if (!sum.ok()) return sum.error();
  // Adds the ready-made point K; the scalar k is not read. With no messages the commitment is K
  // itself.
  return Commitment<C>{point_add(*sum, randomness.K), std::nullopt};
}

}  // namespace

template <class C>
Result<Commitment<C>> commit_vector(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                    const ExponentPair<C>& randomness, ProgressHandle progress) {
  return secret_commitment<C>(key, messages, randomness, progress);
}

template <class C>
Result<Commitment<C>> commit_vector(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                    ScalarBound bound, const ExponentPair<C>& randomness, ProgressHandle progress) {
  // The bound moves to the end because secret_commitment takes it as its trailing pack.
  return secret_commitment<C>(key, messages, randomness, progress, bound);
}

template <class C>
Result<CurvePoint<C>> public_messages_sum(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                                          ProgressHandle progress) {
  // No randomness is added, so a caller that wants the commitment adds K to the result. The timing
  // of this sum may depend on the messages, so it must not be given secret ones.
  return messages_sum<C>(key, messages, progress, [&](auto generators, const BatchProgress& report) {
    return key.multiples ? multi_scalar_mul<C>(*key.multiples, generators, messages, report)
                         : multi_scalar_mul<C>(generators, messages, report);
  });
}

// Lists each template of this file that other units link against. A new overload or a changed
// signature needs its line here too, or its users fail to link.
#define KORVEL_INSTANTIATE(C)                                                                        \
  template CurvePoint<C> pedersen_generator<C>(std::uint64_t, std::string_view, std::string_view);   \
  template CommitmentKey<C> commitment_key_new<C>(std::uint64_t, std::string_view);                  \
  template CommitmentKey<C> commitment_key_for_prover<C>(std::uint64_t, std::string_view);           \
  template Result<Commitment<C>> commit_vector<C>(const CommitmentKey<C>&, std::span<const CurveScalar<C>>, \
                                                  const ExponentPair<C>&, ProgressHandle);                  \
  template Result<Commitment<C>> commit_vector<C>(const CommitmentKey<C>&, std::span<const CurveScalar<C>>, \
                                                  ScalarBound, const ExponentPair<C>&, ProgressHandle);     \
  template Result<CurvePoint<C>> public_messages_sum<C>(const CommitmentKey<C>&,                            \
                                                        std::span<const CurveScalar<C>>, ProgressHandle);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
