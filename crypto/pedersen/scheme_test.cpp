/*
 * Checks the generators and the commitments against slow reference computations. Keys are compared
 * with hashes of texts written out by hand and with generators made singly; commitments are
 * compared with expected_commitment, which adds one product at a time. Most cases run for every
 * curve of the typed suite and vary what must not matter: the number of threads, the prover's
 * table, zero padding and the randomness scalar. Progress is checked beside the values, as it must
 * follow the key's length and stay at zero on errors.
 */
#include "crypto/pedersen/scheme.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class PedersenTest : public ::testing::Test {};
TYPED_TEST_SUITE(PedersenTest, AllCurves, CurveNames);

template <class C>
std::vector<CurveScalar<C>> random_scalars(std::size_t k) {
  std::vector<CurveScalar<C>> out(k);
  for (auto& m : out) m = random_scalar<C>();
  return out;
}

// R + Σ m_i·G_i, one product at a time.
template <class C>
CurvePoint<C> expected_commitment(const CommitmentKey<C>& key, const std::vector<CurveScalar<C>>& m,
                                  const CurvePoint<C>& r_point) {
  // Starts from the randomness point, so an empty message vector returns it unchanged. The key
  // needs at least as many generators as there are messages.
  CurvePoint<C> sum = r_point;
  for (std::size_t i = 0; i < m.size(); ++i) sum = point_add(sum, point_mul(key.generators[i], m[i]));
  return sum;
}

TYPED_TEST(PedersenTest, GeneratorsAreHashedFromLabelGeneratorTextAndIndex) {
  using C = TypeParam;
  const std::string g_text = point_to_hex(generator<C>());
  const auto key = commitment_key_new<C>(11, "");
  ASSERT_EQ(key.size(), 11u);
  EXPECT_EQ(key.generators[0], *hash_to_point<C>("-" + g_text + "-0"));
  // Index 10 is the first with two digits, which pins the decimal form of the index in the text.
  EXPECT_EQ(key.generators[10], *hash_to_point<C>("-" + g_text + "-10"));
  EXPECT_EQ(pedersen_generator<C>(10, g_text, ""), key.generators[10]);

  const auto short_key = commitment_key_new<C>(3, "");
  // A shorter key must be a prefix of the longer one, since a generator does not depend on the
  // key's length.
  EXPECT_TRUE(std::equal(short_key.generators.begin(), short_key.generators.end(), key.generators.begin()));

  const auto labelled = commitment_key_new<C>(2, "L");
  EXPECT_EQ(labelled.generators[1], *hash_to_point<C>("L-" + g_text + "-1"));
  EXPECT_NE(labelled.generators[1], key.generators[1]);
  EXPECT_EQ(commitment_key_new<C>(0, "").size(), 0u);
}

// A key hashed in blocks on the pool is every generator on its own, across the blocks' edges,
// whatever the number of threads.
TYPED_TEST(PedersenTest, KeysOfManyBlocksAreTheGeneratorsOneByOne) {
  using C = TypeParam;
  const std::string g_text = point_to_hex(generator<C>());
  // 600 fills four blocks of 128 and leaves 88 for a fifth, so the comparison crosses the edges at
  // 128, 256, 384 and 512.
  const auto key = commitment_key_new<C>(600, "L");
  ASSERT_EQ(key.size(), 600u);
  for (std::size_t i = 0; i < key.size(); ++i) {
    EXPECT_EQ(key.generators[i], pedersen_generator<C>(i, g_text, "L")) << i;
  }
  CommitmentKey<C> single;
  // An arena of one thread runs the blocks without parallelism; an equal result shows that the
  // order in which blocks finish does not matter.
  tbb::task_arena(1).execute([&] { single = commitment_key_new<C>(600, "L"); });
  EXPECT_EQ(single.generators, key.generators);
}

TYPED_TEST(PedersenTest, CommitmentIsRPlusWeightedGeneratorsWithOneTickPerGenerator) {
  using C = TypeParam;
  const auto key = commitment_key_new<C>(4, "");
  const auto randomness = random_exponent_pair<C>();
  const struct {
    std::size_t k;
  } cases[] = {{0}, {2}, {4}};
  // No messages, half the key and the whole key: all three must count four steps, because
  // generators without a message are counted as well.
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << "k=" << tc.k);
    const auto m = random_scalars<C>(tc.k);
    ProgressCounter counter;
    const auto c = commit_vector<C>(key, m, randomness, &counter);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->c, expected_commitment(key, m, randomness.K));
    // The commitment must not carry its opening out with it.
    EXPECT_FALSE(c->r.has_value());
    EXPECT_EQ(counter.snapshot().position, 4u);
  }

  ProgressCounter empty_counter;
  // A key without generators is allowed: with no messages the commitment is K alone and no step is
  // counted.
  const auto empty = commit_vector<C>(commitment_key_new<C>(0, ""), {}, randomness, &empty_counter);
  EXPECT_EQ(empty->c, randomness.K);
  EXPECT_EQ(empty_counter.snapshot().position, 0u);
}

TYPED_TEST(PedersenTest, ZeroPaddingAndTheRandomnessScalarDoNotChangeTheCommitment) {
  using C = TypeParam;
  const auto key = commitment_key_new<C>(4, "");
  const auto m = random_scalars<C>(2);
  const auto randomness = random_exponent_pair<C>();
  // Value-initialised scalars are zero, so the two extra terms add nothing to the sum.
  const std::vector<CurveScalar<C>> padded{m[0], m[1], CurveScalar<C>{}, CurveScalar<C>{}};
  // Pairs an unrelated scalar with the same point K. This breaks K = k·G on purpose: the
  // commitment must come out equal, because it reads just the point.
  const ExponentPair<C> same_point{random_scalar<C>(), randomness.K};
  const auto c = commit_vector<C>(key, m, randomness)->c;
  EXPECT_EQ(commit_vector<C>(key, padded, randomness)->c, c);
  EXPECT_EQ(commit_vector<C>(key, m, same_point)->c, c);
}

TYPED_TEST(PedersenTest, TooManyMessagesFailWithoutProgress) {
  using C = TypeParam;
  ProgressCounter counter;
  // One message more than the key holds, the smallest excess that must fail.
  const auto c = commit_vector<C>(commitment_key_new<C>(4, ""), random_scalars<C>(5), random_exponent_pair<C>(), &counter);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().to_string(), "Cannot commit to 5 messages. Maximum is 4.");
  EXPECT_EQ(counter.snapshot().position, 0u);
}

TYPED_TEST(PedersenTest, SameCommitmentWhateverTheThreadsAndWithoutProgress) {
  using C = TypeParam;
  const auto key = commitment_key_new<C>(600, "");  // several chunks of the pool's split
  const auto m = random_scalars<C>(600);
  const auto randomness = random_exponent_pair<C>();
  ProgressCounter counter;
  const auto pooled = commit_vector<C>(key, m, randomness, &counter)->c;
  EXPECT_EQ(counter.snapshot().position, 600u);
  CurvePoint<C> single;
  // This run passes no progress handle and uses one thread, so it covers the null default together
  // with independence from the pool.
  tbb::task_arena(1).execute([&] { single = commit_vector<C>(key, m, randomness)->c; });
  EXPECT_EQ(single, pooled);
  // Equal runs could still share a mistake, so the pooled value is also held against the sum made
  // term by term.
  EXPECT_EQ(pooled, expected_commitment(key, m, randomness.K));
}

TYPED_TEST(PedersenTest, AProversKeyGivesTheSameCommitments) {
  using C = TypeParam;
  const auto randomness = random_exponent_pair<C>();
  for (std::size_t n : {std::size_t{4}, std::size_t{600}}) {
    const auto key = commitment_key_new<C>(n, "");
    const auto prover = commitment_key_for_prover<C>(n, "");
    ASSERT_NE(prover.multiples, nullptr);
    EXPECT_EQ(prover.generators, key.generators);
    // For n = 600 the lengths are 0, 300 and 600. The middle one makes the sum use a prefix of a
    // table that was built for the whole key.
    for (std::size_t k : {std::size_t{0}, n / 2, n}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " k=" << k);
      const auto m = random_scalars<C>(k);
      ProgressCounter counter;
      const auto c = commit_vector<C>(prover, m, randomness, &counter);
      ASSERT_TRUE(c.ok());
      EXPECT_EQ(c->c, commit_vector<C>(key, m, randomness)->c);
      EXPECT_EQ(counter.snapshot().position, n);
    }
  }
  // The length check must also hold on the path through the table, with the same message.
  const auto c = commit_vector<C>(commitment_key_for_prover<C>(4, ""), random_scalars<C>(5), randomness);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().to_string(), "Cannot commit to 5 messages. Maximum is 4.");
}

// The two other forms of the same sum: messages under a public bound (with and without the
// prover's multiples, the largest message within the bound among them), and public messages.
// Both count the key's length and fail as commit_vector does; a message above the bound is a
// broken invariant.
TYPED_TEST(PedersenTest, BoundedAndPublicSumsGiveTheSameCommitments) {
  using C = TypeParam;
  const std::size_t n = 40;
  // Both kinds of key go through the same checks, so each sum is tried with and without the table.
  const auto keys = {commitment_key_new<C>(n, ""), commitment_key_for_prover<C>(n, "")};
  const auto randomness = random_exponent_pair<C>();
  std::vector<CurveScalar<C>> images;
  // Fills 37 values below 40, for example i = 3 gives 51 mod 40 = 11. With the extra value below
  // there are 38, two short of the key, so padding is covered too.
  for (std::size_t i = 0; i < n - 3; ++i) images.push_back(scalar_from_u64<C>((i * 17) % n));
  images.push_back(scalar_from_u64<C>(63));  // 0 .. 39 take six bits, like 63
  for (const auto& key : keys) {
    ProgressCounter bounded_counter, public_counter;
    const auto c = commit_vector<C>(key, images, ScalarBound::below(n), randomness, &bounded_counter);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->c, expected_commitment(key, images, randomness.K));
    const auto sum = public_messages_sum<C>(key, images, &public_counter);
    ASSERT_TRUE(sum.ok());
    // The public sum leaves out the randomness, so adding K must give the bounded commitment.
    EXPECT_EQ(point_add(*sum, randomness.K), c->c);
    EXPECT_EQ(bounded_counter.snapshot().position, n);
    EXPECT_EQ(public_counter.snapshot().position, n);

    auto above = images;
    // 64 is the first value that needs seven bits, one more than the bound for 40 rows allows, so
    // it must throw instead of giving a wrong sum.
    above[5] = scalar_from_u64<C>(64);
    EXPECT_THROW((void)commit_vector<C>(key, above, ScalarBound::below(n), randomness), InternalFault);
    const auto too_many = random_scalars<C>(n + 1);
    ProgressCounter counter;
    // The number of messages is checked before the sum looks at the bound, so this comes back as
    // an error result and not as an exception.
    EXPECT_EQ(commit_vector<C>(key, too_many, ScalarBound{256}, randomness, &counter).error().to_string(),
              "Cannot commit to 41 messages. Maximum is 40.");
    EXPECT_EQ(public_messages_sum<C>(key, too_many, &counter).error().to_string(),
              "Cannot commit to 41 messages. Maximum is 40.");
    // One counter serves both failed calls, so a step reported by either would show here.
    EXPECT_EQ(counter.snapshot().position, 0u);
  }
}

}  // namespace
}  // namespace korvel::crypto
