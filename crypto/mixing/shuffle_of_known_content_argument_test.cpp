/*
 * Checks the known-content argument by having the prover make it and the test verifier judge it.
 * KnownContentCase draws a full set of prover inputs for n messages; prove() feeds them to the
 * prover, while commitment() works out c separately, so that a mistake in the prover cannot hide
 * in both sides of the check. Honest arguments must pass, altered arguments or statements must
 * fail, and bad input sizes must give their errors in a fixed order without moving the progress
 * counter.
 */
#include "crypto/mixing/shuffle_of_known_content_argument.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/mixing/test_verifier.hpp"

namespace korvel::crypto {
namespace {

template <class C>
std::vector<CurveScalar<C>> random_scalars(std::size_t n) {
  std::vector<CurveScalar<C>> out(n);
  for (auto& s : out) s = random_scalar<C>();
  return out;
}

// The prover's inputs for n messages, drawn fresh.
template <class C>
struct KnownContentCase {
  // The guard on delta matters because n is unsigned: n - 2 would wrap for n below 2. With n = 2
  // delta is empty. The permutation must have n entries, since commitment() uses it to index
  // messages.
  explicit KnownContentCase(std::size_t n, Permutation perm)
      : messages(random_scalars<C>(n)), pi(std::move(perm)), d(random_scalars<C>(n)),
        delta(random_scalars<C>(n >= 2 ? n - 2 : 0)), key(commitment_key_new<C>(n, "")) {}

  Result<ShuffleOfKnownContentArgument<C>> prove(ProgressHandle progress = nullptr) const {
    // d and delta are copied into the secret wrappers for this call, so the case keeps its own
    // values and can be proved and checked again.
    const KnownContentRandomness<C> randomness{SecretVector<CurveScalar<C>>(d), SecretVector<CurveScalar<C>>(delta),
                                               r_d, r_delta, r_a};
    return prove_shuffle_of_known_content<C>(messages, pi, opening, randomness, key, progress);
  }
  // c = r·G + Σ m_(π(i))·G_i, computed here, not by the prover.
  CurvePoint<C> commitment() const {
    std::vector<CurveScalar<C>> p;
    // With π = (2, 0, 1) the committed values are m_2, m_0, m_1, while messages itself keeps its
    // order for the transcripts.
    for (std::size_t i = 0; i < pi.size(); ++i) p.push_back(messages[pi[i]]);
    return point_add(opening.K, testing::sum_of_products(key.generators, p));
  }

  std::vector<CurveScalar<C>> messages;
  Permutation pi;
  ExponentPair<C> opening = random_exponent_pair<C>();
  std::vector<CurveScalar<C>> d, delta;
  ExponentPair<C> r_d = random_exponent_pair<C>(), r_delta = random_exponent_pair<C>(), r_a = random_exponent_pair<C>();
  CommitmentKey<C> key;
};

template <class C>
class KnownContentTest : public ::testing::Test {};
TYPED_TEST_SUITE(KnownContentTest, AllCurves, CurveNames);

TYPED_TEST(KnownContentTest, HonestArgumentsVerify) {
  using C = TypeParam;
  for (std::size_t n : {2u, 3u, 6u}) {
    for (bool identity : {true, false}) {
      std::vector<std::uint64_t> entries(n);
      // The second permutation is a cyclic shift: for n = 3 the entries are 1, 2, 0, so no message
      // stays in place.
      for (std::size_t i = 0; i < n; ++i) entries[i] = identity ? i : (i + 1) % n;
      const KnownContentCase<C> k(n, Permutation(entries));
      ProgressCounter counter;
      const auto a = k.prove(&counter);
      ASSERT_TRUE(a.ok()) << a.error().to_string();
      EXPECT_EQ(a->f.size(), n);
      EXPECT_EQ(a->f_delta.size(), n - 1);
      // A commitment counts the whole key even when it takes fewer values, so n = 3 gives 12
      // steps.
      EXPECT_EQ(counter.snapshot().position, 4 * n);
      EXPECT_TRUE(testing::verify_known_content(k.commitment(), k.messages, *a, k.key)) << "n = " << n;
    }
  }
}

// Enough messages that the running products a_i span several blocks of the pool's split, the
// last one partial.
TEST(KnownContentLong, ArgumentsOverSeveralBlocksVerify) {
  using C = P256;
  const std::size_t n = 600;
  std::vector<std::uint64_t> entries(n);
  // 7 and 600 share no factor, so i·7 + 3 hits every residue once and is a valid permutation: 0
  // goes to 3, 1 to 10, 86 to 5.
  for (std::size_t i = 0; i < n; ++i) entries[i] = (i * 7 + 3) % n;
  const KnownContentCase<C> k(n, Permutation(entries));
  const auto a = k.prove();
  ASSERT_TRUE(a.ok()) << a.error().to_string();
  EXPECT_TRUE(testing::verify_known_content(k.commitment(), k.messages, *a, k.key));
}

// The transcripts take the messages as given: another order of the same messages is another
// statement, and the argument made for one does not verify for the other.
TYPED_TEST(KnownContentTest, TranscriptsUseTheMessagesUnpermuted) {
  using C = TypeParam;
  const KnownContentCase<C> k(3, Permutation({2, 0, 1}));
  const auto a = k.prove();
  ASSERT_TRUE(a.ok());
  auto reordered = k.messages;
  std::swap(reordered[0], reordered[1]);
  const Commitment<C> c{k.commitment(), std::nullopt};
  EXPECT_NE(sokc_challenge_x(c, std::span<const CurveScalar<C>>(k.messages)),
            sokc_challenge_x(c, std::span<const CurveScalar<C>>(reordered)));
  // The product over (m_i - x) does not depend on the order of the messages, so the refusal comes
  // from the challenges x and e, which change with the hashed text.
  EXPECT_FALSE(testing::verify_known_content(k.commitment(), reordered, *a, k.key));
}

TYPED_TEST(KnownContentTest, TamperedArgumentsFail) {
  using C = TypeParam;
  const KnownContentCase<C> k(4, Permutation({3, 1, 0, 2}));
  const auto a = k.prove();
  ASSERT_TRUE(a.ok());
  const auto one = scalar_from_u64<C>(1);
  // Five copies with one change apiece. The responses f, f_delta, z and z_delta are not hashed, so
  // the challenges stay and an equation breaks; c_a is hashed, so its change also moves e.
  std::vector<ShuffleOfKnownContentArgument<C>> bad(5, *a);
  bad[0].f[2] = scalar_add(bad[0].f[2], one);
  bad[1].f_delta[0] = scalar_add(bad[1].f_delta[0], one);
  bad[2].z = scalar_add(bad[2].z, one);
  bad[3].z_delta = scalar_add(bad[3].z_delta, one);
  bad[4].c_a.c = point_add(bad[4].c_a.c, generator<C>());
  for (std::size_t i = 0; i < bad.size(); ++i)
    EXPECT_FALSE(testing::verify_known_content(k.commitment(), k.messages, bad[i], k.key)) << "case " << i;
}

TEST(KnownContentErrors, ChecksComeInOrder) {
  using C = Secp256k1;
  struct Row {
    std::size_t messages, perm, d, delta, key;
    std::string error;
  };
  // The fourth row has two faults, a delta too short for d and four messages against three
  // entries, and must report delta first. The second row shows that d of 1 is refused with an
  // empty delta too. The last row passes both size checks and fails in the commitment.
  const std::vector<Row> rows = {
      {5, 5, 5, 2, 5, "Expected delta<2> to have 2 less values than d<5>"},
      {1, 1, 1, 0, 1, "Expected delta<0> to have 2 less values than d<1>"},
      {4, 3, 3, 1, 4, "Array and permutation must be of same length"},
      {4, 3, 3, 0, 4, "Expected delta<0> to have 2 less values than d<3>"},
      {3, 3, 3, 1, 2, "Cannot commit to 3 messages. Maximum is 2."},
  };
  for (const auto& row : rows) {
    std::vector<std::uint64_t> entries(row.perm);
    for (std::size_t i = 0; i < row.perm; ++i) entries[i] = i;
    const auto messages = random_scalars<C>(row.messages);
    const auto d = random_scalars<C>(row.d);
    const auto delta = random_scalars<C>(row.delta);
    const auto pair = random_exponent_pair<C>();
    ProgressCounter counter;
    const KnownContentRandomness<C> randomness{SecretVector<CurveScalar<C>>(d), SecretVector<CurveScalar<C>>(delta),
                                               pair, pair, pair};
    const auto a = prove_shuffle_of_known_content<C>(messages, Permutation(entries), pair, randomness,
                                                     commitment_key_new<C>(row.key, ""), &counter);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error().to_string(), row.error);
    // The short key must be refused before a commitment reports a step, so the counter stays at
    // zero in that row as well.
    EXPECT_EQ(counter.snapshot().position, 0u);
  }
}

}  // namespace
}  // namespace korvel::crypto
