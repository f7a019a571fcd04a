/*
 * Tests the text forms of points and scalars on each curve in AllCurves, and the pairs from
 * random_exponent_pair. Fixed generator texts anchor the encoding to known values, random round
 * trips cover the rest, and tables of bad inputs pin the exact messages. The tables also fix which
 * check wins when a text breaks several rules, so reordering checks in the readers shows up here.
 * point_error and scalar_error reduce a result to one string, with ok for success, which lets
 * accepted and rejected inputs share a table.
 */
#include "crypto/group/text.hpp"

#include <gtest/gtest.h>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class TextTest : public ::testing::Test {};
TYPED_TEST_SUITE(TextTest, AllCurves, CurveNames);

// Declared without a body, so a curve added to AllCurves without its own text fails to build
// instead of passing untested.
template <class C> std::string generator_text();
template <> std::string generator_text<Secp256k1>() { return "0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"; }
template <> std::string generator_text<P256>() { return "036b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"; }
template <> std::string generator_text<P384>() {
  return "03aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7";
}
template <> std::string generator_text<P521>() {
  // A coordinate takes 66 bytes here, so the 02 tag is followed by a padded x that starts with 00.
  return "0200c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3dbaa14b5e77efe75928fe1dc127a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66";
}

template <class C>
std::string point_error(std::string_view text) {
  auto r = point_from_hex<C>(text);
  return r.ok() ? "ok" : r.error().message();
}

template <class C>
std::string scalar_error(std::string_view text) {
  auto r = scalar_from_hex<C>(text);
  return r.ok() ? "ok" : r.error().message();
}

TYPED_TEST(TextTest, GeneratorAndIdentityTexts) {
  using C = TypeParam;
  EXPECT_EQ(point_to_hex(generator<C>()), generator_text<C>());
  EXPECT_EQ(point_to_hex(CurvePoint<C>::identity()), "00");
  EXPECT_TRUE(point_from_hex<C>("00")->is_identity());
  EXPECT_EQ(*point_from_hex<C>(generator_text<C>()), generator<C>());
  // The reader takes either case, though the writer gives only lowercase.
  std::string upper = generator_text<C>();
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(*point_from_hex<C>(upper), generator<C>());
}

TYPED_TEST(TextTest, RandomPointsRoundTripAndUncompressedIsRewrittenCompressed) {
  using C = TypeParam;
  for (int i = 0; i < 20; ++i) {
    const auto pair = random_exponent_pair<C>();
    const std::string text = point_to_hex(pair.K);
    ASSERT_EQ(text.size(), 2 + 2 * C::width);
    // A 521-bit coordinate leaves one bit for the first of its 66 bytes, as 65 bytes hold 520.
    if (C::width == 66) {
      EXPECT_TRUE(text.substr(2, 2) == "00" || text.substr(2, 2) == "01");
    }
    EXPECT_EQ(point_to_hex(*point_from_hex<C>(text)), text);
    const std::string uncompressed = "04" + hex_encode(pair.K.x) + hex_encode(pair.K.y);
    EXPECT_EQ(point_to_hex(*point_from_hex<C>(uncompressed)), text);
    const std::string scalar = scalar_to_hex(pair.k);
    if (C::width == 66) {
      EXPECT_TRUE(scalar.substr(0, 2) == "00" || scalar.substr(0, 2) == "01");
    }
    EXPECT_EQ(*scalar_from_hex<C>(scalar), pair.k);
  }
}

TYPED_TEST(TextTest, PointReaderMessagesInOrder) {
  using C = TypeParam;
  constexpr auto w = C::width;
  const std::string enc = "elliptic curve point encoding error";
  const std::string curve = "Failed to decode to valid point on the curve";
  const std::string g = generator_text<C>();
  const std::string x = g.substr(2);
  // The 07 row has the full uncompressed length, so only its tag can reject it. The 0000 and 0400
  // rows have known tags and fail on length: the identity must be one byte, and 04 needs both
  // coordinates.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", enc},
      {"0", enc},
      {g + "0", enc},
      {"01", enc},
      {"02", enc},
      {"06" + x, enc},
      {"07" + x + x, enc},
      {g.substr(0, g.size() - 2), enc},
      {g + "00", enc},
      {"02" + x.substr(0, x.size() - 1) + "g", enc},
      {"0000", enc},
      {"0400", enc},
      {"04" + x + std::string(2 * w + 2, '0'), enc},  // longer than an uncompressed point
      {"02" + std::string(2 * w, 'f'), curve},         // x >= p
      {"04" + x + std::string(2 * w, '0'), curve},     // (x, 0) is not on the curve
      {"04" + std::string(2 * w, 'f') + std::string(2 * w, '0'), curve},
      {g, "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(point_error<C>(c.text), c.message) << c.text;
}

TYPED_TEST(TextTest, CompactTagPicksTheSpecifiedRoot) {
  using C = TypeParam;
  for (int i = 0; i < 10; ++i) {
    const auto pair = random_exponent_pair<C>();
    // Tag 05 has no parity bit, so x alone must settle which of K and its negation comes back.
    const auto compact = *point_from_hex<C>("05" + hex_encode(pair.K.x));
    const auto negated = point_negate(pair.K);
    EXPECT_TRUE(compact == pair.K || compact == negated);
    const auto& y = compact.y;
    const auto& other = (compact == pair.K ? negated : pair.K).y;
    if (C::nist) {
      // Both arrays are big-endian and equally long, so comparing them bytewise is numeric: the
      // smaller y must be chosen.
      EXPECT_TRUE(std::lexicographical_compare(y.begin(), y.end(), other.begin(), other.end()));
    } else {
      EXPECT_EQ(y[C::width - 1] & 1, 0);
    }
  }
}

TYPED_TEST(TextTest, ScalarReaderMessagesInOrder) {
  using C = TypeParam;
  constexpr auto w = C::width;
  const std::string n = hex_encode(group_order<C>());
  std::string n_minus_1 = n;
  // Lowering an odd last digit needs no borrow and stays within hex, as b becomes a.
  n_minus_1.back() = static_cast<char>(n_minus_1.back() - 1);  // every order here ends in an odd digit
  std::string with_g(2 * w, '0');
  with_g[5] = 'g';
  // The first row breaks both the parity and the length rule, and parity must win. The order
  // itself is rejected while one less passes, which pins the bound exactly.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string(2 * w - 1, '0'), "Odd number of digits"},
      {std::string(2 * w - 2, '0'), "Invalid string length"},
      {std::string(2 * w + 2, '0'), "Invalid string length"},
      {"", "Invalid string length"},
      {with_g, "Invalid character 'g' at position 5"},
      {n, "Failed to decode scalar from hex"},
      {std::string(2 * w, 'f'), "Failed to decode scalar from hex"},
      {n_minus_1, "ok"},
      {std::string(2 * w, '0'), "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(scalar_error<C>(c.text), c.message) << c.text;
  EXPECT_TRUE(scalar_is_zero(*scalar_from_hex<C>(std::string(2 * w, '0'))));
  EXPECT_EQ(scalar_to_hex(scalar_from_u64<C>(1)), std::string(2 * w - 1, '0') + "1");
}

TEST(ScalarText, InvalidCharacterIsEscapedAndAlwaysUtf8) {
  const auto message = [](std::string text) {
    // Padding to 64 digits, the secp256k1 width, gets each sample past the parity and length
    // checks to the character loop.
    text.resize(64, '0');
    return scalar_from_hex<Secp256k1>(text).error().message();
  };
  EXPECT_EQ(message("0'"), "Invalid character '\\'' at position 1");
  EXPECT_EQ(message("\\"), "Invalid character '\\\\' at position 0");
  EXPECT_EQ(message("00\t"), "Invalid character '\\t' at position 2");
  // The explicit length keeps the NUL, at which a plain literal would end.
  EXPECT_EQ(message(std::string("0\0", 2)), "Invalid character '\\0' at position 1");
  EXPECT_EQ(message("\x01"), "Invalid character '\\u{1}' at position 0");
  EXPECT_EQ(message("\x7f"), "Invalid character '\\u{7f}' at position 0");
  EXPECT_EQ(message(" "), "Invalid character ' ' at position 0");
  EXPECT_EQ(message("\"") , "Invalid character '\"' at position 0");
  // "é" is two bytes; the first shows as U+00C3 in UTF-8, and positions count bytes.
  EXPECT_EQ(message("0\xc3\xa9"), "Invalid character '\xc3\x83' at position 1");
  EXPECT_EQ(message("\x85"), "Invalid character '\\u{85}' at position 0");
}

TYPED_TEST(TextTest, ExponentPairs) {
  using C = TypeParam;
  // A given zero is an engaged optional, so it is used as it is and not redrawn.
  EXPECT_EQ(point_to_hex(random_exponent_pair<C>(CurveScalar<C>{}).K), "00");
  const auto one = scalar_from_u64<C>(1);
  EXPECT_EQ(random_exponent_pair<C>(one).K, generator<C>());
  const auto pair = random_exponent_pair<C>();
  EXPECT_FALSE(scalar_is_zero(pair.k));
  EXPECT_EQ(generator_mul(pair.k), pair.K);
}

TEST(HexEncode, LowercaseTwoDigitsPerByte) {
  // 0x0f and 0xa0 catch a dropped leading zero or swapped digits.
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(hex_encode(bytes), "000fa0ff");
  EXPECT_EQ(hex_encode({}), "");
}

}  // namespace
}  // namespace korvel::crypto
