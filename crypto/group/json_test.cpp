/*
 * Checks the board's JSON reader and the pretty writer against each other and against exact texts.
 * The typed tests run on every curve in AllCurves, with fresh random points, and depend only on
 * lengths and round trips. The plain tests pin one curve and compare whole strings, so a change in
 * spacing, escaping or error wording shows up there. Reader failures go through one helper that
 * turns a result into a string, which lets accepted and rejected inputs share a table.
 */
#include "crypto/group/json.hpp"

#include <gtest/gtest.h>

#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto {
namespace {

template <class C>
class JsonTest : public ::testing::Test {};
TYPED_TEST_SUITE(JsonTest, AllCurves, CurveNames);

template <class C>
Cryptogram<C> random_cryptogram() {
  // Two independent draws, so the halves are unrelated points and not an encryption of anything;
  // the text forms need no more than that.
  return {random_exponent_pair<C>().K, random_exponent_pair<C>().K};
}

template <class C>
std::string read_error(std::string_view text) {
  auto r = json_from_str_board<C>(text);
  return r.ok() ? "ok" : r.error().message();
}

TYPED_TEST(JsonTest, CryptogramTextWidths) {
  using C = TypeParam;
  const auto g = random_cryptogram<C>();
  // Each point is a tag byte and an x coordinate in hex, and one comma joins them: at width 32
  // that is 2 · 66 + 1 = 133 characters.
  EXPECT_EQ(fmt_cryptogram(g).size(), 2 * (2 + 2 * C::width) + 1);
  const Cryptogram<C> zero{};
  EXPECT_EQ(fmt_cryptogram(zero), "00,00");
  auto back = json_from_str_board<C>(R"([["00,00"]])");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ((*back)[0][0], zero);
}

TYPED_TEST(JsonTest, BoardRoundTripKeepsShape) {
  using C = TypeParam;
  // Rows of different widths, the last one empty, show that the reader restores each row's own
  // length.
  Board<C> board = {{random_cryptogram<C>(), random_cryptogram<C>()},
                    {random_cryptogram<C>(), random_cryptogram<C>(), random_cryptogram<C>()},
                    {}};
  const std::string text = json_pretty_write_board(board);
  EXPECT_NE(text.back(), '\n');
  auto back = json_from_str_board<C>(text);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, board);
}

TEST(BoardJson, PrettyLayoutIsExact) {
  using C = Secp256k1;
  const auto g = generator<C>();
  const std::string gt = point_to_hex(g);
  const std::vector<std::vector<CurvePoint<C>>> rows = {{g, CurvePoint<C>::identity()}, {g, g}};
  EXPECT_EQ(decryptions_to_json<C>(rows), "[\n  [\n    \"" + gt + "\",\n    \"00\"\n  ],\n  [\n    \"" + gt +
                                              "\",\n    \"" + gt + "\"\n  ]\n]");
  EXPECT_EQ(decryptions_to_json<C>({}), "[]");
  EXPECT_EQ(decryptions_to_json<C>({{}, {}}), "[\n  [],\n  []\n]");
  EXPECT_EQ(json_pretty_write_board<C>({{Cryptogram<C>{}}}), "[\n  [\n    \"00,00\"\n  ]\n]");
}

TEST(BoardJson, WriterEscapesWhatJsonRequires) {
  PrettyJson w;
  // The count 17 takes the literal up to and including \x7f; the zero byte is appended separately.
  // \x7f is expected back unescaped, since JSON requires escapes only for the quote, the backslash
  // and bytes below 0x20.
  w.string(std::string("02ab\"q\\b\nn\rr\tt\x01\x1f\x7f", 17) + std::string(1, '\0') + "end");
  EXPECT_EQ(w.take(), "\"02ab\\\"q\\\\b\\nn\\rr\\tt\\u0001\\u001f\x7f\\u0000end\"");
}

TEST(BoardJson, WriterObjectsAndNesting) {
  PrettyJson w;
  w.begin_object();
  w.key("c");
  w.string("02ab");
  w.key("f");
  w.begin_array();
  w.string("01");
  w.string("02");
  w.end_array();
  w.key("e");
  w.begin_array();
  w.end_array();
  w.key("o");
  w.begin_object();
  w.key("z");
  w.string("03");
  w.end_object();
  w.end_object();
  EXPECT_EQ(w.take(),
            "{\n  \"c\": \"02ab\",\n  \"f\": [\n    \"01\",\n    \"02\"\n  ],\n  \"e\": [],\n  \"o\": {\n    \"z\": \"03\"\n  }\n}");
  // The opening is set on purpose: the text must still be the point alone.
  Commitment<Secp256k1> with_opening{generator<Secp256k1>(), scalar_from_u64<Secp256k1>(7)};
  EXPECT_EQ(fmt_commitment(with_opening), point_to_hex(generator<Secp256k1>()));
}

TEST(BoardJson, ReaderAcceptsAndRejects) {
  using C = P256;
  // Columns below follow from the 66 characters of a P-256 point: an entry holding just g ends at
  // 3 + 66 + 1 = 70, its closing quote. With three points the split at the first comma leaves
  // "g,g" as the second half, which is no point.
  const std::string g = point_to_hex(generator<C>());
  const std::string ok = g + "," + g;
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"[]", "ok"},
      {" \t\r\n[ ] \n ", "ok"},
      {"[[],[]]", "ok"},
      {"[[\"" + ok + "\",\"" + ok + "\"],[\"" + ok + "\"]]", "ok"},
      {"[[\"" + g + "\"]]", "not a valid elgamal tuple at line 1 column 70"},
      {"[[\"" + ok + "," + g + "\"]]", "not a valid elgamal tuple at line 1 column 204"},
      {"[\n[\"" + g + ", " + g + "\"]]", "not a valid elgamal tuple at line 2 column 137"},
      {"[[\"" + ok + "\"],\n [\"zz,00\"]]", "not a valid elgamal tuple at line 2 column 9"},
      {"[[5]]", "invalid type: number, expected a string at line 1 column 3"},
      {"[[[\"" + ok + "\"]]]", "invalid type: sequence, expected a string at line 1 column 3"},
      {"{}", "invalid type: map, expected a sequence at line 1 column 1"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"[[]", "EOF while parsing a list at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[[],]", "trailing comma at line 1 column 5"},
      {"[[\"\\u00\"]]", "invalid escape at line 1 column 9"},
      {"[[\"\xC3\"]]", "invalid unicode code point at line 1 column 5"},
      // The first bad entry wins over a later syntax error.
      {"[[\"00\"], x", "not a valid elgamal tuple at line 1 column 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<C>(c.text), c.message) << c.text;
  // Escapes are decoded before the entry is read.
  EXPECT_EQ(read_error<C>("[[\"00\\u002c00\"]]"), "ok");
}

}  // namespace
}  // namespace korvel::crypto
