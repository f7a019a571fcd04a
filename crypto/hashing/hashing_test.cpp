/*
 * Checks, on each curve of the typed suites, that the transcript operations digest exactly the
 * text they stand for and that the searches return values of the expected form. Digests are
 * compared through hash_to_scalar: a state built by the operations must give the same scalar as
 * scalar_of_text gives for the text written out by hand. Points are checked by their hex encoding,
 * and the batch search against the single one.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/hashing/challenge_hasher.hpp"
#include "crypto/hashing/hash_to_group.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class HashingTest : public ::testing::Test {};
TYPED_TEST_SUITE(HashingTest, AllCurves, CurveNames);

// hash_to_scalar of a fed state versus the one-shot digest of the joined text.
template <class C>
CurveScalar<C> scalar_of_text(std::string_view text) {
  ChallengeHasher<C> h;
  h.feed(text);
  return *hash_to_scalar(std::move(h));
}

TYPED_TEST(HashingTest, FeedingIsTheJoinedText) {
  using C = TypeParam;
  auto h = hash_update_joined(challenge_hasher_new<C>(), {"3f", "a0", "7"});
  EXPECT_EQ(*hash_to_scalar(h), scalar_of_text<C>("3f-a0-7"));

  // Joining adds no separator at its ends, so one must be fed between two joined parts; without it
  // the text would be "a-bc".
  auto composed = hash_update_joined(challenge_hasher_new<C>(), {"a", "b"});
  composed = hash_update_separator(std::move(composed));
  composed = hash_update_joined(std::move(composed), {"c"});
  EXPECT_EQ(*hash_to_scalar(composed), scalar_of_text<C>("a-b-c"));

  // An empty list of points feeds nothing, so the separators on either side of it meet and give a
  // double "-".
  auto around_empty = hash_update_joined(challenge_hasher_new<C>(), {"L"});
  around_empty = hash_update_separator(std::move(around_empty));
  around_empty = hash_update_points<C>(std::move(around_empty), {});
  around_empty = hash_update_separator(std::move(around_empty));
  around_empty = hash_update_joined(std::move(around_empty), {"k"});
  EXPECT_EQ(*hash_to_scalar(around_empty), scalar_of_text<C>("L--k"));

  // An empty text still counts as a text and gets its separator, whereas an empty list leaves the
  // state untouched.
  EXPECT_EQ(*hash_to_scalar(hash_update_joined(challenge_hasher_new<C>(), {"", "b"})), scalar_of_text<C>("-b"));
  EXPECT_EQ(*hash_to_scalar(hash_update_joined(challenge_hasher_new<C>(), std::vector<std::string>{})),
            scalar_of_text<C>(""));
}

TYPED_TEST(HashingTest, PointsScalarsAndStatementRenderTheirTexts) {
  using C = TypeParam;
  const auto g = generator<C>();
  // The identity renders as the single byte "00", not as a full-width encoding.
  const CurvePoint<C> points[] = {g, CurvePoint<C>::identity()};
  EXPECT_EQ(*hash_to_scalar(hash_update_points<C>(challenge_hasher_new<C>(), points)),
            scalar_of_text<C>(point_to_hex(g) + "-00"));

  // The texts are rendered in parallel, so a text stored in the wrong slot or fed out of order
  // would change the digest.
  std::vector<CurveScalar<C>> scalars;
  std::string joined;
  for (int i = 0; i < 300; ++i) {
    scalars.push_back(random_scalar<C>());
    joined += (i ? "-" : "") + scalar_to_hex(scalars.back());
  }
  EXPECT_EQ(*hash_to_scalar(hash_update_scalars<C>(challenge_hasher_new<C>(), scalars)), scalar_of_text<C>(joined));

  // x and y hold the same two points in opposite places, so swapping the halves of a cryptogram
  // would show.
  const Cryptogram<C> x{g, CurvePoint<C>::identity()}, y{CurvePoint<C>::identity(), g};
  // The empty inner list must add neither a text nor a separator: a renders as x-y-x.
  const std::vector<std::vector<Cryptogram<C>>> a = {{x}, {}, {y, x}};
  const std::vector<std::vector<Cryptogram<C>>> empty;
  const Cryptogram<C> l[] = {y};
  const std::string fx = fmt_cryptogram(x), fy = fmt_cryptogram(y);
  EXPECT_EQ(*hash_to_scalar(hash_update_shuffle_statement<C>(challenge_hasher_new<C>(), a, empty, "t0", "t1", "t2", l)),
            scalar_of_text<C>(fx + "-" + fy + "-" + fx + "-t0-t1-t2-" + fy));
  // With no cryptogram before it, t0 must not be given a leading separator.
  EXPECT_EQ(*hash_to_scalar(hash_update_shuffle_statement<C>(challenge_hasher_new<C>(), empty, empty, "t0", "t1", "t2", {})),
            scalar_of_text<C>("t0-t1-t2"));
}

TYPED_TEST(HashingTest, CopiesAreIndependentAndBlockBoundariesDoNotMatter) {
  using C = TypeParam;
  auto base = hash_update_joined(challenge_hasher_new<C>(), {"prefix"});
  const auto before = *hash_to_scalar(base);
  // base is hashed again after the copy is fed: a context shared by the two would change its
  // result.
  auto copy = base;
  copy.feed("more");
  EXPECT_EQ(*hash_to_scalar(base), before);
  EXPECT_NE(*hash_to_scalar(copy), before);

  const std::string text(300, 'x');
  // SHA-256 works on blocks of 64 bytes, SHA-384 and SHA-512 on blocks of 128. The cuts fall on
  // and beside both boundaries, and 0 makes the first feed empty.
  for (std::size_t cut : {0u, 63u, 64u, 127u, 128u, 129u}) {
    ChallengeHasher<C> h;
    h.feed(std::string_view(text).substr(0, cut));
    h.feed(std::string_view(text).substr(cut));
    EXPECT_EQ(*hash_to_scalar(std::move(h)), scalar_of_text<C>(text)) << cut;
  }
}

TYPED_TEST(HashingTest, HashToPointResultsAreFiniteWithEvenY) {
  using C = TypeParam;
  for (const char* text : {"", "abc", "a-b-1", "generator-7"}) {
    const auto p = *hash_to_point<C>(text);
    const std::string t = point_to_hex(p);
    // The prefix "02" means a compressed point with even y; the identity would begin with "00", so
    // this also shows that the point is finite.
    EXPECT_EQ(t.substr(0, 2), "02");
    // A 64-byte digest in a 66-byte x leaves two zero bytes, which are the four hex digits after
    // the prefix.
    if (C::width == 66) {
      EXPECT_EQ(t.substr(2, 4), "0000");
    }
  }
}

// The batch is hash_to_point text by text: a few hundred texts, so that some take many
// candidates and the rounds' batches have every length, with the empty text, a repeated one
// and texts longer than a digest block among them.
TYPED_TEST(HashingTest, BatchHashIsHashToPointOfEachText) {
  using C = TypeParam;
  std::vector<std::string> texts = {"", "abc", "abc", std::string(300, 'x')};
  // About half of all x values lie on the curve, so the 304 texts shrink to roughly 152, then 76,
  // and so on from round to round.
  for (int i = 0; i < 300; ++i) texts.push_back("L-generator-" + std::to_string(i));
  const auto points = hash_to_points<C>(texts);
  ASSERT_TRUE(points.ok());
  ASSERT_EQ(points->size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ((*points)[k], *hash_to_point<C>(texts[k])) << texts[k];
  // No texts is a success with an empty list, not a failure.
  EXPECT_TRUE(hash_to_points<C>({})->empty());
}

// The 64-byte digest fills the low end of 66 bytes, leaving four leading zero digits. Such a value
// is below 2^512 and so below n, which means that counter 0 always succeeds here.
TEST(HashToScalar, Secp521r1AlwaysStartsWithZeros) {
  for (int i = 0; i < 20; ++i) {
    const auto k = scalar_of_text<P521>("t" + std::to_string(i));
    EXPECT_EQ(scalar_to_hex(k).substr(0, 4), "0000");
  }
}

}  // namespace
}  // namespace korvel::crypto
