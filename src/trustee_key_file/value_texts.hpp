#pragma once
// How the reader's errors name the values they found.
//
// Texts longer than 16 characters are never quoted: a misplaced key must not reach the log.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "crypto/support/json_reader.hpp"

namespace korvel::trustee_key_file::value_texts {

inline constexpr std::size_t longest_quoted_text = 16;

using Number = json::Number;

// "integer `5`", "floating point `1000.0`".
std::string describe(const Number& number);
// "string \"abc\"" (escaped) or "string of N characters".
std::string describe_string(std::string_view text);
// "`abc`" (as it stands, only control characters and line separators escaped) or "string of
// N characters".
std::string quote(std::string_view text);

// The shortest text that reads back as the same double, in the form "1.0", "0.001", "1e16",
// "1.8446744073709552e19".
std::string format_float(double value);

}  // namespace korvel::trustee_key_file::value_texts
