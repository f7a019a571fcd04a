/*
 * Checks the ciphertext operations on each test curve by decrypting their results with a known
 * key, and by comparing points directly where the exact output is fixed. The fixture draws a new
 * key pair for every test and supplies encryption of random messages and its inverse. Neutral
 * inputs (an empty list, a zero blinding pair, the scalars 1 and 0) pin down the edge cases.
 */
#include "crypto/el_gamal/ciphertext_ops.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class CiphertextOpsTest : public ::testing::Test {
 protected:
  ExponentPair<C> key = random_exponent_pair<C>();  // (x, Y)
  CurvePoint<C> decrypt(const Cryptogram<C>& g) const { return point_add(g.c, point_negate(point_mul(g.r, key.k))); }
  // The message is handed back only when a pointer is given; tests that compare ciphertexts alone
  // omit it.
  Cryptogram<C> encrypt_random(CurvePoint<C>* message = nullptr) const {
    const auto m = random_exponent_pair<C>().K;
    if (message != nullptr) *message = m;
    return elgamal_encrypt(m, key.K, random_exponent_pair<C>());
  }
};
TYPED_TEST_SUITE(CiphertextOpsTest, AllCurves, CurveNames);

TYPED_TEST(CiphertextOpsTest, EncryptionUsesThePairsOwnPoint) {
  using C = TypeParam;
  const auto pair = random_exponent_pair<C>();
  const auto identity = CurvePoint<C>::identity();
  // With the identity as message, c is just k·Y, so the whole ciphertext can be predicted.
  EXPECT_EQ(elgamal_encrypt(identity, this->key.K, pair), (Cryptogram<C>{pair.K, point_mul(this->key.K, pair.k)}));
  // A pair whose point is not k·G shows that K is taken, not recomputed.
  const ExponentPair<C> odd{pair.k, generator<C>()};
  EXPECT_EQ(elgamal_encrypt(identity, this->key.K, odd).r, generator<C>());
  CurvePoint<C> m;
  EXPECT_EQ(this->decrypt(this->encrypt_random(&m)), m);
}

TYPED_TEST(CiphertextOpsTest, ReencryptionKeepsTheMessage) {
  using C = TypeParam;
  CurvePoint<C> m;
  const auto g = this->encrypt_random(&m);
  const auto again = reencrypt(g, random_exponent_pair<C>(), this->key.K);
  EXPECT_NE(again, g);
  EXPECT_EQ(this->decrypt(again), m);
  // The pair (0, O) adds (O, O), so the ciphertext must come back unchanged.
  EXPECT_EQ(reencrypt(g, ExponentPair<C>{CurveScalar<C>{}, CurvePoint<C>::identity()}, this->key.K), g);
}

TYPED_TEST(CiphertextOpsTest, AdditionSumsEachComponent) {
  using C = TypeParam;
  const Cryptogram<C> none{};
  EXPECT_EQ(homomorphic_add<C>({}), none);
  const auto one = this->encrypt_random();
  EXPECT_EQ(homomorphic_add<C>(std::span(&one, 1)), one);
  // Enough terms for the pool to split the sum.
  std::vector<Cryptogram<C>> many;
  CurvePoint<C> messages = CurvePoint<C>::identity();
  Cryptogram<C> serial{};
  // 600 terms exceed the grain of 256, so the range can split into 300 and then 150.
  for (int i = 0; i < 600; ++i) {
    CurvePoint<C> m;
    many.push_back(this->encrypt_random(&m));
    messages = point_add(messages, m);
    serial = {point_add(serial.r, many.back().r), point_add(serial.c, many.back().c)};
  }
  const auto sum = homomorphic_add<C>(many);
  EXPECT_EQ(sum, serial);
  // Holds because all terms share one key: Σc - x·Σr = ΣM.
  EXPECT_EQ(this->decrypt(sum), messages);
}

TYPED_TEST(CiphertextOpsTest, ScalingScalesTheMessage) {
  using C = TypeParam;
  CurvePoint<C> m;
  const auto g = this->encrypt_random(&m);
  EXPECT_EQ(cryptogram_scale(g, scalar_from_u64<C>(1)), g);
  EXPECT_EQ(cryptogram_scale(g, CurveScalar<C>{}), Cryptogram<C>{});
  const auto s = random_scalar<C>();
  // s·c - x·(s·r) = s·(c - x·r) = s·M.
  EXPECT_EQ(this->decrypt(cryptogram_scale(g, s)), point_mul(m, s));
}

}  // namespace
}  // namespace korvel::crypto
