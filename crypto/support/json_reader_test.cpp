/*
 * Feeds short texts to the reader and compares one result string per row. One helper skips a value
 * and demands the end of the text, the other reads a kept string; both print a recorded error with
 * its line and column, so a row pins where reading stopped as well as why. Number tokens go
 * straight to number_value, without a reader.
 */
#include "crypto/support/json_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvel::json {
namespace {

// Skips one value, then expects the end of the text: "ok" or the error with its position.
std::string skipped(std::string_view text, std::size_t depth_limit = Reader::default_depth_limit) {
  Reader reader(text, depth_limit);
  if (reader.skip_value()) {
    reader.skip_whitespace();
    if (!reader.at_end()) reader.fail_here(message::trailing_characters);
  }
  return reader.failed() ? with_position(text, *reader.error()) : "ok";
}

// Reads one kept string: its decoded text or the error with its position.
std::string kept_string(std::string_view text) {
  Reader reader(text);
  std::string scratch;
  std::string_view value;
  // peek has to run first: it moves past leading whitespace to the quote where read_string starts.
  if (reader.peek() != Kind::string || !reader.read_string(Use::kept, scratch, value)) {
    return reader.failed() ? with_position(text, *reader.error()) : "not a string";
  }
  // The view may point into scratch, which dies with this call, so the bytes are copied out.
  return std::string(value);
}

TEST(JsonReader, SkipsAnyValueAndStopsAtTheFirstFault) {
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {R"( {"a":[1,-2.5e3,true,false,null,"\u00e9\ud83d\ude00",{}],"b":{"c":[]}} )", "ok"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[1,]", "expected value at line 1 column 4"},
      {R"({"a":1,})", "key must be a string at line 1 column 8"},
      {R"({"a":1,)", "EOF while parsing an object at line 1 column 7"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "invalid number at line 1 column 2"},
      {"-", "invalid number at line 1 column 1"},
      // A skipped value is not judged: numbers beyond a double and unpaired surrogates are JSON.
      {"[1e-400,1e400,-1e400," + std::string(401, '9') + "]", "ok"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"(["\udc00x","\ud800\u0041","\ud800"])", "ok"},
      {R"("\ud800\u12x4")", "invalid escape at line 1 column 13"},
      // Bytes that are not UTF-8 make no JSON text; the string is read to its end.
      {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {R"("\ud800\q")", "invalid escape at line 1 column 9"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"\n\n  [\n  x]", "expected value at line 4 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(skipped(c.text), c.result) << c.text;
}

TEST(JsonReader, RefusesNestingBeyondItsLimitWithoutRecursion) {
  EXPECT_EQ(skipped(std::string(128, '[') + std::string(128, ']')), "ok");
  // The 129th bracket, at offset 128, is the first beyond the default limit.
  EXPECT_EQ(skipped(std::string(129, '[') + std::string(129, ']')),
            "recursion limit exceeded at line 1 column 129");
  // Far beyond any stack: refused at the limit, never walked.
  const std::string deep(1'000'000, '[');
  // The limit equals the number of brackets, so each may open and reading runs into the end of the
  // text instead. A recursive walk would need a million nested calls here.
  EXPECT_EQ(skipped(deep, 1'000'000), "EOF while parsing a list at line 1 column 1000000");
}

TEST(JsonReader, DecodesKeptStringsAndPairsTheirSurrogates) {
  // The third row passes a length because its expected text holds a zero byte: 2 bytes for é, 4
  // for the emoji and 1 for the zero make 7.
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"\\\/\b\f\n\r\tz")", "a\"\\/\b\f\n\r\tz"},
      {R"("\u00e9\ud83d\ude00\u0000")", std::string("é😀\0", 7)},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800x")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
      {R"("\u12x4")", "invalid escape at line 1 column 7"},
      {R"("\)", "EOF while parsing a string at line 1 column 2"},
      {R"("ab)", "EOF while parsing a string at line 1 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(kept_string(c.text), c.result) << c.text;
}

TEST(JsonReader, NumberValues) {
  const auto value = [](std::string_view token) -> std::string {
    // The prefix names the alternative held, which tells "-0" (u0) from "-0.0" (f-0.000000).
    const Number n = number_value(token);
    if (const auto* u = std::get_if<Unsigned>(&n)) return "u" + std::to_string(u->value);
    if (const auto* i = std::get_if<Negative>(&n)) return "i" + std::to_string(i->value);
    const double d = std::get<Floating>(n).value;
    // Minus zero compares equal to zero, so only signbit shows its sign; the absolute value keeps
    // the sign from being printed twice.
    return std::string(std::signbit(d) ? "f-" : "f") + std::to_string(std::abs(d));
  };
  // The integer rows sit on the edges of 64 bits: 18446744073709551615 still fits unsigned, and
  // one more becomes a double.
  const struct {
    std::string token;
    const char* value;
  } cases[] = {
      {"18446744073709551615", "u18446744073709551615"},
      {"18446744073709551616", "f18446744073709551616.000000"},
      {"-9223372036854775808", "i-9223372036854775808"},
      {"-0", "u0"},
      {"-0.0", "f-0.000000"},
      {"1.5", "f1.500000"},
      {"1e400", "finf"},
      {"-1e400", "f-inf"},
      {"1" + std::string(400, '0'), "finf"},
      {"1e-400", "f0.000000"},
      {"-0.0000001e-400", "f-0.000000"},
      {"1000e-330", "f0.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(value(c.token), c.value) << c.token;
}

}  // namespace
}  // namespace korvel::json
