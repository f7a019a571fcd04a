// The page's messages are read as the JSON library's own reader reads them: the same values,
// of the same kinds, and the same texts refused. Only a lone surrogate's escape, which the
// library refuses, reads otherwise (bridge_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/bridge/json_text.hpp"
#include "src/bridge/page_json.hpp"
#include "src/testing/same_json.hpp"

namespace korvel::app {
namespace {

using namespace std::string_literals;

const std::vector<std::string> texts = {
    // numbers: an unsigned or a negative integer where one fits 64 bits, else a float
    "0", "-0", "0.0", "-0.0", "7", "-7", "1.5", "-1.5e3", "1e2", "1E2", "1e+2", "1e-2", "1.0E-0", "10E0002",
    "18446744073709551615", "18446744073709551616", "9223372036854775807", "9223372036854775808",
    "-9223372036854775808", "-9223372036854775809", "123456789012345678901234567890", "0.1",
    "3.141592653589793238462643383279502884197", "1e308", "1.7976931348623157e308", "1.7976931348623159e308",
    "1e309", "-1e309", "1" + std::string(400, '0'), "-1" + std::string(400, '0'), "0." + std::string(400, '0') + "1",
    "1e-400", "-1e-400", "4.9e-324", "2.4e-324", "2.5e-324", "2.2250738585072011e-308", "1e99999999999999999999",
    "1e-99999999999999999999", "[0,-0,1e2,-1.5,18446744073709551616]",
    // numbers refused
    "01", "-01", "00", "1.", ".5", "-", "+1", "1e", "1e+", "1E-", "--1", "0x10", "1.2.3", "-a", "Infinity", "NaN",
    "-Infinity", "1 2", "[1.]", "[-]", "1.e5", "1e5.5",
    // literals
    "true", "false", "null", "tru", "nul", "fals", "truex", "True", "NULL", "nulll", "[true,false,null]", "[nul]",
    // strings and their escapes
    R"("")", R"("abc")", R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u20AC\ud83d\ude00\uD834\uDD1E")", R"("\u0000")",
    R"("a\u0000b")", R"("\uFFFF\uFFFE\uE000")", R"("\x")", R"("\u12")", R"("\u123g")", R"("\U0041")", R"("\a")",
    R"("\')", R"("\u")", R"("\)", "\"\x01\"", "\"\x1f\"", "\"\x7f\"", "\"a\tb\"", "\"a\nb\"", "\"\x00\""s,
    // strings: their bytes well-formed UTF-8
    "\"\xc3\xa9\"", "\"\xe2\x82\xac\"", "\"\xf0\x9f\x98\x80\"", "\"\xed\x9f\xbf\"", "\"\xee\x80\x80\"",
    "\"\xef\xbf\xbf\"", "\"\xf4\x8f\xbf\xbf\"", "\"\xc2\x80\"", "\"\xdf\xbf\"", "\"\xe0\xa0\x80\"",
    "\"\xf0\x90\x80\x80\"", "\"\xc0\x80\"", "\"\xc1\xbf\"", "\"\xe0\x80\x80\"", "\"\xe0\x9f\xbf\"",
    "\"\xed\xa0\x80\"", "\"\xed\xbf\xbf\"", "\"\xf0\x8f\xbf\xbf\"", "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"",
    "\"\xf8\x88\x80\x80\x80\"", "\"\xff\"", "\"\xfe\"", "\"\x80\"", "\"\xbf\"", "\"\xc3\"", "\"\xe2\x82\"",
    "\"\xf0\x9f\x98\"", "\"\xc3\x28\"", "\"\xe2\x28\xa1\"", "\"\xf0\x9f\x28\x80\"",
    "\xc3\xa9", "[\"\xc3\xa9\",\xc3\xa9]",
    // strings refused at their end
    "\"abc", "\"abc\\", "\"\\u00", "\"\\ud83d\\ude0", "[\"a]", "{\"a",
    // structure
    "[]", "{}", "[[]]", "[{}]", "{\"a\":{}}", "[1,2,[3,{}]]", R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
    " \t\r\n[ 1 , 2 ] \n", " { \"a\" : 1 , \"b\" : [ ] } ", "[1,]", "[,1]", "[,]", "[1 2]", "[1,,2]", "{\"a\":1,}",
    "{,}", "{\"a\" 1}", "{\"a\":}", "{\"a\"}", "{1:2}", "{null:2}", "{\"a\":1 \"b\":2}", "{\"a\":1,,\"b\":2}", "[",
    "]", "{", "}", "[1}", "{\"a\":1]", "[[]]]", "[[]", "{}}", "", " ", "\n", "1 2", "[] []", "{}{}", "[]x", "[]\"\"",
    "[\v1]", "\f[1]", "[1]\f", "\xc2\xa0[1]", "/* c */[1]", "[1]//", "[1]#",
    // the byte-order mark: skipped before the value only
    "\xEF\xBB\xBF[1]", "\xEF\xBB\xBF", "\xEF\xBB\xBF 7 ", "\xEF\xBB[1]", "\xEF[1]", " \xEF\xBB\xBF[1]",
    "[\xEF\xBB\xBF" "1]", "\xEF\xBB\xBF\xEF\xBB\xBF[1]", "[1]\xEF\xBB\xBF",
    // NUL bytes, which the library takes for the end of its input
    "[1]\x00"s, "\x00[1]"s, "[1\x00]"s, "[\"a\x00" "b\"]"s, "[1]\x00[2]"s, "{\"a\":1}\x00 "s,
    // a member named twice keeps its first place and its last value
    R"({"a":1,"b":2,"a":3})", R"({"a":{"x":"y"},"b":0,"a":[2]})", R"({"":1,"":"2"})", R"({"a":1,"a":2,"a":3,"b":4})",
    R"({"a":[1,{"b":1,"b":{"c":1,"c":2}}]})",
    // objects and lists that grow
    R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16,"q":17})",
    "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33]",
    std::string(1000, '[') + std::string(1000, ']'), std::string(1000, '[') + std::string(999, ']'),
};

TEST(PageJson, ReadsWhatTheLibraryReadsAsItReadsIt) {
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.size() > 80 ? text.substr(0, 80) + "..." : text));
    std::size_t replaced = 99;
    const Json read = parse_page_json_text(text, replaced);
    const Json expected = parse_json_text(text);
    EXPECT_EQ(read.is_discarded(), expected.is_discarded());
    if (!read.is_discarded() && !expected.is_discarded()) {
      EXPECT_TRUE(testing::same_json(read, expected)) << read.dump() << " for " << expected.dump();
      EXPECT_EQ(replaced, 0U);
    }
  }
}

// A page may nest its values arbitrarily deep: the reading keeps its own stack.
TEST(PageJson, ReadsValuesNestedDeeperThanAThreadsStack) {
  constexpr std::size_t depth = 200'000;
  const std::string text = std::string(depth, '[') + "\"x\"" + std::string(depth, ']');
  std::size_t replaced = 0;
  Json read = parse_page_json_text(text, replaced);
  std::size_t levels = 0;
  const Json* inner = &read;
  for (; inner->is_array() && inner->size() == 1; inner = &inner->front()) ++levels;
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(*inner, "x");
  wipe(read);
  EXPECT_TRUE(parse_page_json_text(std::string(depth, '['), replaced).is_discarded());
}

}  // namespace
}  // namespace korvel::app
