// The worker routines on texts: the curve dispatch, every failure text with its chain, and the
// forms of their results. Whether the results are cryptographically right is checked by the
// independent verifier (tests/integration).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "crypto/group/curves.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"
#include "crypto/support/progress_handle.hpp"
#include "src/tasks/task_bodies.hpp"

namespace korvel::tasks {
namespace {

// Draws a fresh pair on each call and keeps only the point's text. Unrelated points are enough
// here, since the tests check forms and messages, not decrypted values.
template <class C>
std::string random_point_text() {
  return crypto::point_to_hex(crypto::random_exponent_pair<C>().K);
}

// A board of `rows` rows of `width` ciphertexts made of random points.
template <class C>
std::string board_text(std::size_t rows, std::size_t width) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows; ++i) {
    // The separator goes before each element but the first, so no comma trails. One row of two
    // ciphertexts gives [["p,p","p,p"]], each p being a new point text.
    text += i == 0 ? "[" : ",[";
    for (std::size_t j = 0; j < width; ++j) {
      text += (j == 0 ? "\"" : ",\"") + random_point_text<C>() + "," + random_point_text<C>() + "\"";
    }
    text += "]";
  }
  return text + "]";
}

// Comes from a different draw than any scalar_text, so the two never form a key pair.
template <class C>
std::string key_pair_public() { return random_point_text<C>(); }

template <class C>
std::string scalar_text() { return crypto::scalar_to_hex(crypto::random_exponent_pair<C>().k); }

std::size_t count(const std::string& text, char c) { return static_cast<std::size_t>(std::ranges::count(text, c)); }

// Splits at each newline and keeps what follows the last one, even if it is empty: "a\nb" gives
// two lines, and so does "a\n". A final newline in a result would therefore change the line counts
// checked below.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The board, key and scalar are all valid for secp256k1, so the name is the one thing left to
// reject.
TEST(CurveDispatch, OnlyTheFourExactNamesAreCurves) {
  const std::string board = board_text<crypto::Secp256k1>(2, 1);
  const std::string key = key_pair_public<crypto::Secp256k1>();
  const std::string scalar = scalar_text<crypto::Secp256k1>();
  // The last name is given its length of 10 to keep the trailing zero byte; built from the literal
  // alone it would stop after nine characters and be a valid name.
  for (const std::string& name : std::vector<std::string>{"SECP256K1", "Secp256k1", "secp256k1 ", " secp256k1", "secp256k", "secp256r2",
                                 "p256", "", std::string("secp256k1\0", 10)}) {
    ProgressCounter counter;
    auto mixed = mix_task(name, board, key, &counter);
    ASSERT_FALSE(mixed.ok()) << name;
    EXPECT_EQ(mixed.error().to_string(), "unsupported curve");
    auto decrypted = decrypt_task(name, board, scalar, &counter);
    ASSERT_FALSE(decrypted.ok()) << name;
    EXPECT_EQ(decrypted.error().to_string(), "unsupported curve");
    EXPECT_EQ(counter.snapshot().message, "") << "nothing is set before the curve is known";
    auto signature = sign_mixing_proof("proof", scalar, name);
    ASSERT_FALSE(signature.ok()) << name;
    EXPECT_EQ(signature.error().to_string(), "unsupported curve");
  }
}

TEST(MixTask, ReportsTheBoardBeforeTheKeyAndChainsTheReadersErrors) {
  using C = crypto::Secp256k1;
  const std::string key = key_pair_public<C>();
  struct Case {
    std::string board;
    std::string key;
    std::string expected_prefix;
  };
  std::string off_curve;  // a well-formed compressed text whose x has no point
  // Tries x = 1, 2, 3 and so on until decoding fails. About half of all x values have no point, so
  // this ends after a few rounds. The buffer holds the 2 prefix digits, 64 digits of x and the
  // closing zero byte.
  for (unsigned x = 1; off_curve.empty(); ++x) {
    char text[2 + 64 + 1];
    std::snprintf(text, sizeof text, "02%064x", x);
    if (!crypto::point_from_hex<C>(text).ok()) off_curve = text;
  }
  // The blank and newline after the first board are accepted, so its empty key is what fails,
  // while a trailing "x" spoils the board. "{}" comes with an empty key as well, and the board is
  // reported. The last board holds two ciphertexts but in a single row, and rows are what count as
  // votes.
  const std::vector<Case> cases = {
      {board_text<C>(2, 1) + " \n", "", "failed to deserialize encryption key: elliptic curve point encoding error"},
      {board_text<C>(2, 1), off_curve,
       "failed to deserialize encryption key: Failed to decode to valid point on the curve"},
      {board_text<C>(2, 1) + "x", key, "failed to deserialize board: "},
      {"[[\"abc\"]]", key, "failed to deserialize board: not a valid elgamal tuple"},
      {"{}", "", "failed to deserialize board: "},
      {board_text<C>(1, 2), key, "Cannot mix less than 2 votes"},
  };
  for (const auto& c : cases) {
    auto result = mix_task("secp256k1", c.board, c.key, nullptr);
    ASSERT_FALSE(result.ok()) << c.expected_prefix;
    // Only the start is compared, because the reader's own detail may follow it.
    EXPECT_TRUE(result.error().to_string().starts_with(c.expected_prefix)) << result.error().to_string();
  }
}

TEST(MixTask, ALibraryFailureLeavesTheLibrarysMessage) {
  using C = crypto::P256;
  ProgressCounter counter;
  auto result = mix_task("secp256r1", board_text<C>(1, 1), key_pair_public<C>(), &counter);
  ASSERT_FALSE(result.ok());
  // Unlike a reader's error, this one has no context in front of it.
  EXPECT_EQ(result.error().to_string(), "Cannot mix less than 2 votes");
  // The routine had set "mix" and the library had added its own stage before it refused the board.
  EXPECT_EQ(counter.snapshot().message, "mix/mixing");
}

TEST(DecryptTask, KeyShareErrorsNameTheShare) {
  using C = crypto::Secp256k1;
  const std::string board = board_text<C>(2, 1);
  const std::string order = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
  // 63 digits are odd in number; 62 are even but make 31 bytes instead of 32, and an empty text
  // makes none. The last text has the right length but equals the group order, one more than the
  // largest scalar.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(63, 'a'), "Odd number of digits"},
      {std::string(62, 'a'), "Invalid string length"},
      {"", "Invalid string length"},
      {order, "Failed to decode scalar from hex"},
  };
  for (const auto& [key, cause] : cases) {
    auto result = decrypt_task("secp256k1", board, key, nullptr);
    ASSERT_FALSE(result.ok()) << cause;
    EXPECT_EQ(result.error().to_string(), "failed to deserialize decryption key share: " + cause);
  }
  // Both the board and the share are bad here, which shows that the board is read first.
  auto bad_board = decrypt_task("secp256k1", "[[\"00\"]]", std::string(62, 'a'), nullptr);
  ASSERT_FALSE(bad_board.ok());
  EXPECT_TRUE(bad_board.error().to_string().starts_with("failed to deserialize board: not a valid elgamal tuple"));
}

TEST(SignMixingProof, AnEmptyKeyCannotBeParsed) {
  auto result = sign_mixing_proof("proof", "", "secp384r1");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().to_string(), "Failed to parse private key: Invalid string length");
}

// The fixture is empty because a test takes nothing from it but the curve type; each typed test
// below runs once for every curve in the list.
template <class C>
class OnEveryCurve : public ::testing::Test {};
using Curves = ::testing::Types<crypto::Secp256k1, crypto::P256, crypto::P384, crypto::P521>;
TYPED_TEST_SUITE(OnEveryCurve, Curves);

TYPED_TEST(OnEveryCurve, SignaturesAreTwoFullWidthScalarsWithAFreshNonce) {
  using C = TypeParam;
  const std::string key = scalar_text<C>();
  auto first = sign_mixing_proof("{\n  \"c\": \"02\"\n}", key, C::name);
  // Key and message are the same as before, so only the nonce can make the two signatures differ.
  auto second = sign_mixing_proof("{\n  \"c\": \"02\"\n}", key, C::name);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  ASSERT_EQ(count(*first, ','), 1u);
  // A scalar takes two hex digits per byte of width: at a width of 32 the text has 4 * 32 + 1 =
  // 129 characters, with the comma at index 64.
  EXPECT_EQ(first->size(), 4 * C::width + 1);
  EXPECT_EQ(first->find(','), 2 * C::width);
}

TYPED_TEST(OnEveryCurve, DecryptionIsWrittenInTheBoardsShapeWithItsProof) {
  using C = TypeParam;
  ProgressCounter counter;
  auto result = decrypt_task(C::name, board_text<C>(1, 2), scalar_text<C>(), &counter);
  ASSERT_TRUE(result.ok()) << result.error().to_string();
  const auto lines = lines_of(result->decryptions);
  // One row of two ciphertexts takes six lines: two opening brackets, two entries and two closing
  // brackets.
  ASSERT_EQ(lines.size(), 6u) << result->decryptions;
  EXPECT_EQ(lines[0], "[");
  EXPECT_EQ(lines[1], "  [");
  // A point text has two digits more than a scalar, for its prefix. At a width of 32 the line is 4
  // + 1 + 66 + 1 + 1 = 73 characters long.
  EXPECT_EQ(lines[2].size(), 4 + 1 + (2 * C::width + 2) + 1 + 1);  // four blanks, quoted text, comma
  EXPECT_TRUE(lines[2].starts_with("    \"0") && lines[2].ends_with("\","));
  EXPECT_TRUE(lines[3].starts_with("    \"0") && lines[3].ends_with("\""));
  EXPECT_EQ(lines[4], "  ]");
  EXPECT_EQ(lines[5], "]");

  ASSERT_EQ(count(result->proof, ','), 1u);
  // At a width of 32 the comma is at index 66 and the whole proof is 66 + 1 + 64 = 131 characters
  // long.
  EXPECT_EQ(result->proof.find(','), 2 * C::width + 2);
  EXPECT_EQ(result->proof.size(), 2 * C::width + 2 + 1 + 2 * C::width);

  const auto progress = counter.snapshot();
  // The message names the last stage reached, and the bar must end full, with its position equal
  // to its length.
  EXPECT_EQ(progress.message, "partially_decrypt/proving");
  EXPECT_EQ(progress.length, std::optional<std::uint64_t>(4));
  EXPECT_EQ(progress.position, 4u);
}

TYPED_TEST(OnEveryCurve, MixWritesTheMixedBoardAndTheProofAsPrettyJson) {
  using C = TypeParam;
  ProgressCounter counter;
  auto result = mix_task(C::name, board_text<C>(2, 2), key_pair_public<C>(), &counter);
  ASSERT_TRUE(result.ok()) << result.error().to_string();
  const auto board_lines = lines_of(result->mixed_cryptograms);
  // Each row takes four lines, its two brackets and two entries, so two rows and the outer
  // brackets make 2 * 4 + 2 = 10.
  ASSERT_EQ(board_lines.size(), 10u) << result->mixed_cryptograms;
  EXPECT_EQ(board_lines.front(), "[");
  EXPECT_EQ(board_lines.back(), "]");
  EXPECT_TRUE(result->mixing_proof.starts_with("{\n  \"c\": \"0"));
  EXPECT_TRUE(result->mixing_proof.ends_with("\n}"));
  EXPECT_EQ(counter.snapshot().message, "mix/proving");
}

}  // namespace
}  // namespace korvel::tasks
