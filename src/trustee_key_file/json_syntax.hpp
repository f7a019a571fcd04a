#pragma once
// The lexical layer under the record reader: where a JSON token ends, what is wrong with a token
// that does not parse, and where in the text an error stands.
//
// The JSON library parses; these functions only walk bytes that it has accepted (to follow the
// reader's place in the text) or rejected (to name the fault). Offsets are byte offsets into
// the text; an error's offset is the place where reading stopped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::trustee_key_file::json_syntax {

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
inline constexpr std::string_view number_out_of_range = "number out of range";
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

// The end of a token, or what stops reading inside it.
struct Scan {
  std::size_t end = 0;
  std::optional<ReadError> error;
};

// Whether a value is kept in the record or only skipped: skipped values are checked more
// loosely (no surrogate pairing, and a number cut off by the end of the text is an invalid
// number rather than an unfinished value).
enum class Use { kept, skipped };

bool is_whitespace(char c);
std::size_t skip_whitespace(std::string_view text, std::size_t offset);
// The offset one past `offset`, capped at the end: where an error about the byte at `offset`
// (or about the end of the text) is reported.
std::size_t after(std::string_view text, std::size_t offset);

// Each scans the token that starts at `start` (a quote, a minus sign or digit, or the first
// letter of null, true or false).
Scan scan_string(std::string_view text, std::size_t start, Use use);
Scan scan_number(std::string_view text, std::size_t start, Use use);
Scan scan_literal(std::string_view text, std::size_t start);

// The message followed by " at line L column C" for the offset.
std::string with_position(std::string_view text, const ReadError& error);

}  // namespace korvel::trustee_key_file::json_syntax
