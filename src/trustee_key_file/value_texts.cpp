/*
 * Turns values found in a file into short, one-line pieces of error text. Texts are measured in
 * characters first, and only those within the limit are escaped and shown; longer ones are reduced
 * to their length. Numbers are named by their kind, with floating-point values going through
 * format_float, which builds its own layout from the shortest scientific digits.
 */
#include "src/trustee_key_file/value_texts.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace korvel::trustee_key_file::value_texts {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives the number of
// code points: "Zoë" has four bytes and counts as 3.
std::size_t count_characters(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string characters(std::size_t count) { return "string of " + std::to_string(count) + " characters"; }

// Lowercase without leading zeros; eight digits hold any 32-bit value.
std::string hex(unsigned value) {
  std::array<char, 8> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
  return std::string(digits.data(), end);
}

// Escapes control characters (C0, DEL, C1) and the Unicode line and paragraph separators, so
// an error text that names a value stays one line; with `quotes`, also the quotation mark
// and the backslash, as the text between double quotes needs.
std::string escaped(std::string_view text, bool quotes) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Reads past the end give 0, which matches none of the ranges below, so a sequence cut off at
    // the end is copied byte by byte.
    const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    if (quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    // The continue statements act on the for loop, so a character escaped here skips the tests and
    // the plain copy below.
    switch (c) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += "\\u{" + hex(c) + "}";
    } else if (c == 0xC2 && next(1) >= 0x80 && next(1) < 0xA0) {
      // U+0080 to U+009F, the second block of control characters.
      out += "\\u{" + hex(next(1)) + "}";
      // For lead byte C2 the second byte equals the code point (U+0085 is C2 85), so it was
      // printed directly and is now skipped.
      i += 1;
    } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
      // The third byte carries the low six bits: E2 80 A8 gives 0x2000 + 0xA8 - 0x80 = 0x2028.
      out += "\\u{" + hex(0x2000u + next(2) - 0x80u) + "}";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The text between double quotes, escaped.
std::string debug_quoted(std::string_view text) { return "\"" + escaped(text, true) + "\""; }

}  // namespace

std::string describe(const Number& number) {
  if (const auto* u = std::get_if<json::Unsigned>(&number)) return "integer `" + std::to_string(u->value) + "`";
  if (const auto* n = std::get_if<json::Negative>(&number)) return "integer `" + std::to_string(n->value) + "`";
  return "floating point `" + format_float(std::get<json::Floating>(number).value) + "`";
}

std::string describe_string(std::string_view text) {
  const std::size_t count = count_characters(text);
  // The length is taken before escaping, so 16 characters are still quoted even if their escapes
  // make the output longer, and 17 are not.
  return count > longest_quoted_text ? characters(count) : "string " + debug_quoted(text);
}

std::string quote(std::string_view text) {
  const std::size_t count = count_characters(text);
  return count > longest_quoted_text ? characters(count) : "`" + escaped(text, false) + "`";
}

std::string format_float(double value) {
  // Infinities and NaN have no digits or exponent to take apart below, so they leave here.
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf";
  // -0.0 compares equal to 0, so its sign has to come from signbit.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  std::array<char, 64> buffer{};
  // Without a precision, to_chars writes the fewest digits that read back as the same double, such
  // as "1.23456e+02" for 123.456.
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
  std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string out;
  if (scientific.front() == '-') {
    out = "-";
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  if (digits.size() > 1) digits.erase(1, 1);  // the decimal point
  int exponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' after the 'e' is stepped over.
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  // value = digits × 10^k, and 10^(kk-1) <= |value| < 10^kk.
  const int length = static_cast<int>(digits.size());
  // For 123.456 the digits are 123456 and the exponent is 2, so k = 2 - 5 = -3 and kk = 6 - 3 = 3:
  // the point goes after the third digit.
  const int k = exponent - (length - 1);
  const int kk = length + k;
  // Whole numbers below 10^16 are padded with zeros: 1000.0 has digit 1 and k = 3. 1e16 has kk =
  // 17 and falls through to the exponent form.
  if (k >= 0 && kk <= 16) return out + digits + std::string(static_cast<std::size_t>(k), '0') + ".0";
  if (kk > 0 && kk <= 16)
    return out + digits.substr(0, static_cast<std::size_t>(kk)) + "." +
           digits.substr(static_cast<std::size_t>(kk));
  // Small values get -kk zeros after the point: 0.00001 has kk = -4 and stays plain, while
  // 0.000001 has kk = -5 and becomes "1e-6".
  if (kk > -5 && kk <= 0) return out + "0." + std::string(static_cast<std::size_t>(-kk), '0') + digits;
  const std::string mantissa = length == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return out + mantissa + "e" + std::to_string(kk - 1);
}

}  // namespace korvel::trustee_key_file::value_texts
