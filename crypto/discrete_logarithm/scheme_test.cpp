/*
 * Tests the batched proof on each curve of the typed suite. A statement helper builds points that
 * share one secret exponent, and its proofs are checked by the separate test verifier or compared
 * with each other. Further tests pin the exact transcript and proof texts, the progress count,
 * independence from the thread count and the length precondition.
 */
#include "crypto/discrete_logarithm/scheme.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "crypto/discrete_logarithm/test_verifier.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto {
namespace {

using testing_support::dleq_verifies;
using testing_support::joined_texts;
using testing_support::scalar_of_text;

template <class C>
class DleqTest : public ::testing::Test {};
TYPED_TEST_SUITE(DleqTest, AllCurves, CurveNames);

// m statements D_i = x·g_i over random generators, occasionally the identity.
template <class C>
struct Statement {
  // Declared before the lists and initialised first; the constructor body multiplies by x.k.
  ExponentPair<C> x = random_exponent_pair<C>();
  std::vector<CurvePoint<C>> g, d;

  explicit Statement(std::size_t m) {
    for (std::size_t i = 0; i < m; ++i) {
      // Indices 4, 9, 14 and so on get the identity, whose multiple is again the identity. Of the
      // small cases only m = 11 reaches them.
      g.push_back(i % 5 == 4 ? CurvePoint<C>::identity() : random_exponent_pair<C>().K);
      d.push_back(point_mul(g.back(), x.k));
    }
  }
  Proof<C> prove(const std::string& label, const ExponentPair<C>& nonce, ProgressHandle progress = nullptr) const {
    // The nonce is converted to a temporary secret for the call, so the caller's pair survives and
    // can be used for a second proof.
    return prove_batched_dleq<C>(x.k, d, g, label, nonce, progress);
  }
};

TYPED_TEST(DleqTest, ProofsSatisfyTheRelationOverTheTranscriptTexts) {
  using C = TypeParam;
  // Zero covers empty lists, and eleven covers both identity entries and a two-digit index. The
  // hyphenated label shows that separators inside a label are hashed as they stand.
  const struct {
    std::size_t m;
    std::string label;
  } cases[] = {{0, ""}, {1, ""}, {3, ""}, {11, ""}, {2, "ctx-with-hyphens"}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << "m=" << tc.m << " label=" << tc.label);
    const Statement<C> s(tc.m);
    const auto nonce = random_exponent_pair<C>();
    const auto proof = s.prove(tc.label, nonce);
    EXPECT_TRUE(dleq_verifies(proof, s.x.K, s.d, s.g, tc.label));
    // An empty weighted sum leaves only U in the commitment.
    if (tc.m == 0) {
      EXPECT_EQ(proof.k, nonce.K);
    }

    // The last point becomes x·g + G, which breaks the shared exponent. The empty case has no
    // point to alter.
    auto wrong_d = s.d;
    if (!wrong_d.empty()) {
      wrong_d.back() = point_add(wrong_d.back(), generator<C>());
      EXPECT_FALSE(dleq_verifies(s.prove(tc.label, nonce), s.x.K, wrong_d, s.g, tc.label));
      // Here the prover hashes the altered points too, so its transcript matches the verifier's
      // and the rejection comes from the relation itself.
      EXPECT_FALSE(dleq_verifies(prove_batched_dleq<C>(s.x.k, wrong_d, s.g, tc.label, nonce), s.x.K, wrong_d, s.g, tc.label));
    }
  }
}

TYPED_TEST(DleqTest, CoefficientsAndChallengeHashTheExactTexts) {
  using C = TypeParam;
  const Statement<C> s(11);
  const auto statement = hash_update_joined(challenge_hasher_new<C>(), std::vector<std::string>{
      point_to_hex(s.d[0]), point_to_hex(s.d[1])});
  // Two points with index 10 show that the index is decimal, follows one hyphen and need not lie
  // within the list.
  EXPECT_EQ(dleq_coefficient(statement, 10),
            scalar_of_text<C>(point_to_hex(s.d[0]) + "-" + point_to_hex(s.d[1]) + "-10"));

  const auto k = random_exponent_pair<C>().K;
  const std::vector<std::string> none;
  // Empty label, generators and points still leave their three separators before k.
  EXPECT_EQ(dleq_challenge<C>({}, "", k, none), scalar_of_text<C>("---" + point_to_hex(k)));
  const std::vector<std::string> texts{point_to_hex(s.d[0])};
  // The identity as commitment appears as "00", so the text ends in "-00".
  EXPECT_EQ(dleq_challenge<C>(std::span(s.g).first(1), "L", CurvePoint<C>::identity(), texts),
            scalar_of_text<C>("L-" + joined_texts<C>({s.g[0]}) + "-" + texts[0] + "-00"));
}

TYPED_TEST(DleqTest, SameProofWhateverTheThreadsAndProgressAdvancesOncePerIndex) {
  using C = TypeParam;
  const Statement<C> s(1100);  // more than one chunk of the weighted sum
  const auto nonce = random_exponent_pair<C>();
  ProgressCounter counter;
  const auto proof = s.prove("", nonce, &counter);
  EXPECT_EQ(counter.snapshot().position, 1100u);
  Proof<C> single;
  // With the nonce fixed the prover draws nothing at random, so a one-thread arena must reproduce
  // the proof exactly.
  tbb::task_arena(1).execute([&] { single = s.prove("", nonce); });
  EXPECT_EQ(single, proof);
}

TYPED_TEST(DleqTest, ListsOfDifferentLengthsAreABrokenPrecondition) {
  using C = TypeParam;
  const Statement<C> s(2);
  const std::vector<CurvePoint<C>> one_generator{s.g[0]};
  EXPECT_THROW(prove_batched_dleq<C>(s.x.k, s.d, one_generator, "", random_exponent_pair<C>()), InternalFault);
}

TYPED_TEST(DleqTest, ProofTextIsPointCommaScalar) {
  using C = TypeParam;
  const Proof<C> at_infinity{CurvePoint<C>::identity(), scalar_from_u64<C>(7)};
  // A scalar is padded to two digits per byte: at width 32 that is 63 zeros and the 7.
  EXPECT_EQ(fmt_proof(at_infinity), "00," + std::string(2 * C::width - 1, '0') + "7");
  const Proof<C> finite{generator<C>(), scalar_from_u64<C>(1)};
  const std::string text = fmt_proof(finite);
  // A compressed point takes 2 + 2·width digits, the comma one and the scalar 2·width: 131
  // characters at width 32.
  EXPECT_EQ(text.size(), 4 * C::width + 3);
  EXPECT_EQ(text.substr(0, text.find(',')), point_to_hex(generator<C>()));
}

}  // namespace
}  // namespace korvel::crypto
