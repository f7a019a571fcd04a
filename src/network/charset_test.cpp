/*
 * Pins down how an encoding is chosen and how bytes are decoded, using tables of raw byte strings.
 * Header values are mapped to encoding names, bytes to UTF-8 text, and labels go through
 * encoding_for_label so that its result can be handed on to decode_text. The tests share no state,
 * and a row that fails an EXPECT leaves the remaining rows running.
 */
#include "src/network/charset.hpp"

#include <gtest/gtest.h>

namespace korvel::network {
namespace {

// The first four rows cover a plain value, a quoted one, a parameter name in mixed case and a
// trailing semicolon. The others fall back, for instance because a quote stays open, text follows
// the value, or a non-ASCII byte stands in an unrelated parameter.
TEST(Charset, ContentTypeSelectsTheEncodingOrFallsBackToUtf8) {
  const struct {
    std::optional<std::string_view> content_type;
    std::string_view encoding;
  } cases[] = {
      {"application/json; charset=ISO-8859-1", "windows-1252"},
      {"application/json;charset=\"utf-16\"", "UTF-16LE"},
      {"text/plain; format=flowed; Charset=koi8-r", "KOI8-R"},
      {"application/json ; charset=shift_jis ;", "Shift_JIS"},
      {"application/json", "UTF-8"},
      {std::nullopt, "UTF-8"},
      {"application/json; charset=utf-7", "UTF-8"},
      {"charset=latin1", "UTF-8"},
      {"application/json; charset=\"latin1", "UTF-8"},
      {"application/json; charset=latin1 x", "UTF-8"},
      {"application/json; charset=latin1\x01", "UTF-8"},
      {"application/json; note=\"\xC3\xA9\"; charset=latin1", "UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(encoding_for_content_type(c.content_type), c.encoding) << *c.content_type;
}

// Only one mark is dropped: a second EF BB BF stays in the text. The bytes 00 D8 41 00 in UTF-16LE
// are the lone surrogate D800 and then 0041, so they give U+FFFD followed by "A".
TEST(Charset, DecodesWithByteOrderMarksFirstAndReplacesWhatIsMalformed) {
  using namespace std::string_view_literals;
  // Rows holding a NUL need the sv suffix, because a string_view made from a plain literal ends at
  // the first NUL. Literals are split where a hex escape would swallow the next letter, as in
  // "\xFF" "b".
  const struct {
    std::string_view bytes, encoding, text;
  } cases[] = {
      {"[\"\x80\"]", "windows-1252", "[\"\xE2\x82\xAC\"]"},
      {"\xEF\xBB\xBF[]", "windows-1252", "[]"},
      {"\xFF\xFE[\0]\0"sv, "UTF-8", "[]"},
      {"\xFE\xFF\0[\0]"sv, "windows-1252", "[]"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "UTF-8", "\xEF\xBB\xBF"},
      {"[\"a\xFF" "b\"]", "UTF-8", "[\"a\xEF\xBF\xBD" "b\"]"},
      {"ab\xE2\x82", "UTF-8", "ab\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "UTF-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\0b"sv, "UTF-16LE", "a\xEF\xBF\xBD"},
      {"\x00\xD8\x41\x00"sv, "UTF-16LE", "\xEF\xBF\xBD" "A"},
      {"\x81 ", "Shift_JIS", "\xEF\xBF\xBD "},
      {"\x82\xA0", "Shift_JIS", "\xE3\x81\x82"},
      {"\xAA", "ISO-8859-16", "\xC8\x98"},
      {"A\x80", "x-user-defined", "A\xEF\x9E\x80"},
      {"abc", "replacement", "\xEF\xBF\xBD"},
      {"", "replacement", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_text(c.bytes, c.encoding), c.text) << c.encoding;
}

TEST(Charset, DecodesAnEmptyBodyAsEmptyTextInEveryEncoding) {
  for (const std::string_view label :
       {"utf-8", "ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7",
        "iso-8859-8", "iso-8859-8-i", "iso-8859-10", "iso-8859-13", "iso-8859-14", "iso-8859-15", "iso-8859-16",
        "koi8-r", "koi8-u", "macintosh", "windows-874", "windows-1250", "windows-1251", "windows-1252",
        "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258",
        "x-mac-cyrillic", "gbk", "gb18030", "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr", "replacement",
        "utf-16be", "utf-16le", "x-user-defined"}) {
    const auto encoding = encoding_for_label(label);
    // Stops the test here, since the next lines dereference the optional.
    ASSERT_TRUE(encoding) << label;
    EXPECT_EQ(decode_text("", *encoding), "") << label;
    // A lone mark must vanish before the named decoder sees it; "replacement", for one, would turn
    // these three bytes into U+FFFD.
    EXPECT_EQ(decode_text("\xEF\xBB\xBF", *encoding), "") << label;
  }
}

// EUC-KR as browsers decode it: a byte that cannot end a pair is read again on its own when it
// is ASCII, and a byte that cannot start one is U+FFFD.
TEST(Charset, DecodesEucKrAsTheEncodingStandardDoes) {
  // C9 A1 and A2 FF give one U+FFFD each because a non-ASCII trail is consumed with its lead,
  // while D8 61 gives U+FFFD and then "a".
  const struct {
    std::string_view bytes, text;
  } cases[] = {
      {"\xB0\xA1", "\xEA\xB0\x80"},                      // U+AC00
      {"\x81\x41", "\xEA\xB0\x82"},                      // U+AC02, an extended pair
      {"\xD8\x61", "\xEF\xBF\xBD" "a"},                  // no such pair: the ASCII trail stays
      {"\xA1\x20\xB0\xA1", "\xEF\xBF\xBD \xEA\xB0\x80"},
      {"\xC9\xA1", "\xEF\xBF\xBD"},                      // user-defined area, no pair
      {"\xA2\xFF", "\xEF\xBF\xBD"},                      // a trail outside the range is dropped
      {"\xFF", "\xEF\xBF\xBD"},
      {"\x80" "a", "\xEF\xBF\xBD" "a"},
      {"ab\xB0", "ab\xEF\xBF\xBD"},                       // a lead at the end
  };
  for (const auto& c : cases) EXPECT_EQ(decode_text(c.bytes, "EUC-KR"), c.text) << c.bytes;
}

}  // namespace
}  // namespace korvel::network
