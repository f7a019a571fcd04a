/*
 * Runs the signing code over the curves of the typed suite and checks it against an independent
 * verification. The helpers rebuild the transcript as one string and recover R from the signature,
 * so they do not go through schnorr_challenge. The remaining tests fix the contract for supplied
 * nonces, zero inputs and the signature's text form.
 */
#include "crypto/schnorr/scheme.hpp"

#include <gtest/gtest.h>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class SchnorrTest : public ::testing::Test {};
TYPED_TEST_SUITE(SchnorrTest, AllCurves, CurveNames);

// The challenge recomputed from the whole transcript text at once.
template <class C>
CurveScalar<C> challenge_of_text(std::string_view text) {
  ChallengeHasher<C> h;
  h.feed(text);
  return *hash_to_scalar(std::move(h));
}

// s·G + e·Y = R, and e is the challenge of R's text, "-" and the message.
template <class C>
void expect_verifies(const Signature<C>& sig, const CurvePoint<C>& y, std::string_view message) {
  // With s = k - e·x and Y = x·G, the sum is (k - e·x)·G + e·x·G = k·G, the nonce point that was
  // hashed.
  const auto r = point_add(generator_mul(sig.s), point_mul(y, sig.e));
  EXPECT_EQ(sig.e, challenge_of_text<C>(point_to_hex(r) + "-" + std::string(message)));
}

// The samples cover an empty message, the two separators "-" and ",", quotes with line feeds, and
// bytes above 0x7F, so any escaping, splitting or re-encoding would change the challenge.
const std::string_view kMessages[] = {"", "mixing proof", "a-b,c", "{\n  \"c\": \"02ab\"\n}", "caf\xc3\xa9 \xe2\x9c\x93"};

TYPED_TEST(SchnorrTest, SignaturesVerifyOverTheMessageBytesUnchanged) {
  using C = TypeParam;
  const auto key = random_exponent_pair<C>();
  for (std::string_view message : kMessages) {
    SCOPED_TRACE(testing::Message() << "message: " << message);
    expect_verifies(schnorr_sign(message, key.k), key.K, message);
  }
}

TYPED_TEST(SchnorrTest, FreshNonceEachTimeAndGivenNonceIsDeterministic) {
  using C = TypeParam;
  const auto key = random_exponent_pair<C>();
  const auto first = schnorr_sign<C>("m", key.k);
  const auto second = schnorr_sign<C>("m", key.k);
  EXPECT_NE(first, second);
  expect_verifies(second, key.K, "m");

  const auto nonce = random_exponent_pair<C>();
  EXPECT_EQ(fmt_signature(schnorr_sign<C>("m", key.k, nonce)), fmt_signature(schnorr_sign<C>("m", key.k, nonce)));
}

TYPED_TEST(SchnorrTest, GivenNoncePointIsUsedAsItIs) {
  using C = TypeParam;
  const auto key = random_exponent_pair<C>();
  // Had signing recomputed K from k, the challenge would differ from the one expected below; the
  // response must still use the given k.
  const ExponentPair<C> skewed{random_scalar<C>(), random_exponent_pair<C>().K};  // K is not k·G
  const auto sig = schnorr_sign<C>("m", key.k, skewed);
  EXPECT_EQ(sig.e, challenge_of_text<C>(point_to_hex(skewed.K) + "-m"));
  EXPECT_EQ(sig.s, scalar_sub(skewed.k, scalar_mul_mod_n(sig.e, key.k)));
}

TYPED_TEST(SchnorrTest, ZeroKeyAndZeroNonceAreSignedByTheFormula) {
  using C = TypeParam;
  // The identity's text is "00" and the message is empty, so the transcript is "00-"; the response
  // is 0 - e·0 = 0 whatever e is.
  const ExponentPair<C> zero{CurveScalar<C>{}, CurvePoint<C>::identity()};
  const auto sig = schnorr_sign<C>("", CurveScalar<C>{}, zero);
  EXPECT_EQ(sig.e, challenge_of_text<C>("00-"));
  EXPECT_TRUE(scalar_is_zero(sig.s));
}

TYPED_TEST(SchnorrTest, TextIsTwoFullWidthScalarsAroundOneComma) {
  using C = TypeParam;
  const Signature<C> small{scalar_from_u64<C>(1), scalar_from_u64<C>(0xab)};
  // A scalar takes two hex digits per byte, and 01 and ab fill the last two, which leaves 2·width
  // - 2 leading zeros.
  const std::string zeros(2 * C::width - 2, '0');
  EXPECT_EQ(fmt_signature(small), zeros + "01," + zeros + "ab");

  const auto key = random_exponent_pair<C>();
  const std::string text = fmt_signature(schnorr_sign<C>("m", key.k));
  ASSERT_EQ(text.size(), 4 * C::width + 1);
  EXPECT_EQ(text.find(','), 2 * C::width);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef,"), std::string::npos);
  // The first four digits belong to e, so this requires its top two of 66 bytes to be zero, that
  // is, e below 2^512.
  if constexpr (C::width == 66) {
    EXPECT_EQ(text.substr(0, 4), "0000");
  }
}

}  // namespace
}  // namespace korvel::crypto
