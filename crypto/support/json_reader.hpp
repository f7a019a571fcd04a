#pragma once
// The strict JSON reader under the board and the key file: a pull reader over text held in
// memory, which its caller walks value by value.
//
// Contract:
// - the dialect is RFC 8259 JSON: whitespace is blank, tab, line feed and carriage return; no
//   comments, no byte-order mark, no trailing commas, strings must be valid UTF-8;
// - the first error ends reading: every method then returns false (or Step::failed) and
//   error() holds the message and the byte offset where reading stopped; with_position turns
//   that into the message followed by " at line L column C" (C counts bytes from the start of
//   line L, 0 before its first byte);
// - containers nested deeper than the reader's limit are refused ("recursion limit exceeded")
//   and skip_value walks any value without recursion, so no input can exhaust the stack;
// - a value that is only skipped (Use::skipped) is checked for its syntax alone: its strings
//   need no paired surrogate escapes and its numbers any size, and a number cut off by the end
//   of the text is an invalid number rather than an unfinished value; its raw bytes must still
//   be UTF-8, as the whole text's must.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvel::json {

namespace message {
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view invalid_unicode = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_a_string = "key must be a string";
inline constexpr std::string_view lone_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace message

struct ReadError {
  std::string message;
  std::size_t offset = 0;
};

// The message followed by " at line L column C" for its offset into `text`.
std::string with_position(std::string_view text, const ReadError& error);

// kept: decoded and checked; name: decoded for comparison only, a lone surrogate escape read as
// U+FFFD; skipped: neither.
enum class Use { kept, name, skipped };

// A number's value: an integer that fits 64 bits, or else a double. "-0" is the integer 0.
struct Unsigned {
  std::uint64_t value;
};
struct Negative {
  std::int64_t value;
};
struct Floating {
  double value;
};
using Number = std::variant<Unsigned, Negative, Floating>;

// The value of a number token that read_number accepted. Beyond the range of a double it is an
// infinity; too small for one, a zero.
Number number_value(std::string_view token);

// What the next value starts with.
enum class Kind { end, string, number, null, boolean, array, object, other };

// Where a walk through a container stands: at its next value (a member's name in an object),
// past its closing bracket, or stopped by an error.
enum class Step { value, end, failed };

class Reader {
 public:
  static constexpr std::size_t default_depth_limit = 128;

  explicit Reader(std::string_view text, std::size_t depth_limit = default_depth_limit)
      : text_(text), depth_limit_(depth_limit) {}

  std::string_view text() const { return text_; }
  std::size_t offset() const { return pos_; }
  bool failed() const { return error_.has_value(); }
  const std::optional<ReadError>& error() const { return error_; }

  // Skips whitespace and says what stands there, without reading it.
  Kind peek();
  // The byte at the offset (after peek: the first byte of the next value); 0 at the end.
  char current() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool at_end() const { return pos_ >= text_.size(); }
  // The offset one past the current byte, capped at the end: where an error about the byte
  // (or about the end of the text) is reported.
  std::size_t after_current() const { return pos_ < text_.size() ? pos_ + 1 : pos_; }

  // Records the first error; always returns false.
  bool fail(std::string message, std::size_t offset);
  bool fail(std::string_view message, std::size_t offset) { return fail(std::string(message), offset); }
  bool fail_here(std::string_view message) { return fail(message, after_current()); }

  // Each reads the token that starts at the offset and moves past it.
  // A string: `value` views the text where the string has no escapes, else `scratch`, which
  // then holds the decoded string. A skipped string is not decoded: `value` is its raw text.
  bool read_string(Use use, std::string& scratch, std::string_view& value);
  // A number: its token, checked against the grammar; the value is number_value's.
  bool read_number(Use use, std::string_view& token);
  // null, true or false.
  bool read_literal();
  // Any value, nested ones included, without keeping it.
  bool skip_value();

  // Opens the array or object at the offset, within the depth limit.
  bool enter();
  // In an array: moves to its next element, or past its closing bracket. `first` is true
  // before the first element and is cleared here. A comma before the closing bracket is a
  // trailing comma where the array is kept; where it is skipped, the bracket is no value.
  Step next_element(bool& first, Use use);
  // In an object: moves to its next member's name (its opening quote), or past its closing
  // brace.
  Step next_member(bool& first, Use use);
  // After a member's name: past the colon, at the member's value.
  bool read_colon();
  // Moves past whitespace; returns the new offset.
  std::size_t skip_whitespace();
  std::size_t whitespace_end(std::size_t from) const;

 private:
  void leave() { --depth_; }
  bool scan_escape(Use use, std::string* out);
  bool read_hex4(unsigned& value);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  std::size_t depth_limit_;
  std::optional<ReadError> error_;
};

}  // namespace korvel::json
