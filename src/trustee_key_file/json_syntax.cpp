/*
 * Walks JSON tokens byte by byte and reports either the offset after the token or the first fault
 * with the offset where reading stopped. The scanners hold no state: the caller passes the text
 * and a start and gets the end back. Strings go through the escape helpers, which move the
 * scanner's offset themselves, while numbers and literals are checked in place. with_position
 * turns a fault's offset into a line and column.
 */
#include "src/trustee_key_file/json_syntax.hpp"

#include <algorithm>

namespace korvel::trustee_key_file::json_syntax {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Scan fail(std::string_view message, std::size_t offset) {
  return Scan{offset, ReadError{std::string(message), offset}};
}

std::optional<unsigned> hex_digit(char c) {
  if (is_digit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Reads the four hex digits of a \u escape at `offset` and moves past them.
std::optional<ReadError> read_hex_escape(std::string_view text, std::size_t& offset, unsigned& value) {
  // The offset never exceeds the text's size here, so the subtraction cannot wrap. An escape cut
  // short counts as read to the end of the text.
  if (text.size() - offset < 4) {
    offset = text.size();
    return ReadError{std::string(message::eof_string), offset};
  }
  value = 0;
  bool valid = true;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto digit = hex_digit(text[offset + i]);
    valid = valid && digit.has_value();
    // Goes on after a bad digit, counted as 0, so that the error stands after all four characters.
    value = value * 16 + digit.value_or(0);
  }
  offset += 4;
  if (!valid) return ReadError{std::string(message::invalid_escape), offset};
  return std::nullopt;
}

// A \u escape of a kept string must not leave a surrogate unpaired.
std::optional<ReadError> read_unicode_escape(std::string_view text, std::size_t& offset, Use use) {
  unsigned first = 0;
  if (auto error = read_hex_escape(text, offset, first)) return error;
  // Only a surrogate needs a partner: D83D must be followed by a second escape from DC00 to DFFF,
  // such as DE00, while 00E9 is complete by itself.
  if (use == Use::skipped || first < 0xD800 || first > 0xDFFF) return std::nullopt;
  if (first >= 0xDC00) return ReadError{std::string(message::lone_surrogate), offset};
  for (const char expected : {'\\', 'u'}) {
    if (offset == text.size()) return ReadError{std::string(message::eof_string), offset};
    if (text[offset++] != expected) {
      return ReadError{std::string(message::unexpected_end_of_hex_escape), offset};
    }
  }
  unsigned second = 0;
  if (auto error = read_hex_escape(text, offset, second)) return error;
  if (second < 0xDC00 || second > 0xDFFF) {
    return ReadError{std::string(message::lone_surrogate), offset};
  }
  return std::nullopt;
}

}  // namespace

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_whitespace(std::string_view text, std::size_t offset) {
  while (offset < text.size() && is_whitespace(text[offset])) ++offset;
  return offset;
}

std::size_t after(std::string_view text, std::size_t offset) { return std::min(text.size(), offset + 1); }

Scan scan_string(std::string_view text, std::size_t start, Use use) {
  std::size_t k = start + 1;
  while (true) {
    if (k >= text.size()) return fail(message::eof_string, text.size());
    const char c = text[k];
    if (c == '"') return Scan{k + 1, std::nullopt};
    if (c == '\\') {
      if (++k == text.size()) return fail(message::eof_string, k);
      const char escape = text[k++];
      if (escape == 'u') {
        if (auto error = read_unicode_escape(text, k, use)) return Scan{k, std::move(error)};
      } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
        return fail(message::invalid_escape, k);
      }
      continue;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return fail(message::control_character, k + 1);
    ++k;
  }
}

Scan scan_number(std::string_view text, std::size_t start, Use use) {
  // A number cut off by the end of the text is an unfinished value where it is kept.
  const std::string_view cut_off = use == Use::kept ? message::eof_value : message::invalid_number;
  std::size_t k = start;
  if (text[k] == '-') ++k;
  if (k == text.size()) return fail(cut_off, k);
  const char first = text[k++];
  if (first == '0') {
    // A leading zero must stand alone: 01 scanned from 0 fails at offset 2.
    if (k < text.size() && is_digit(text[k])) return fail(message::invalid_number, k + 1);
  } else if (is_digit(first)) {
    while (k < text.size() && is_digit(text[k])) ++k;
  } else {
    return fail(message::invalid_number, k);
  }
  if (k < text.size() && text[k] == '.') {
    const std::size_t digits = ++k;
    while (k < text.size() && is_digit(text[k])) ++k;
    // At least one digit must follow the point. Scanned from 0, "1.x" is an invalid number at
    // offset 3, while a kept "1." at the end of the text is an unfinished value at offset 2.
    if (k == digits) return fail(k < text.size() ? message::invalid_number : cut_off, after(text, k));
  }
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k == text.size()) return fail(cut_off, k);
    if (!is_digit(text[k++])) return fail(message::invalid_number, k);
    while (k < text.size() && is_digit(text[k])) ++k;
  }
  // What follows the number is left to the caller: 12x scanned from 0 ends at 2 without an error.
  return Scan{k, std::nullopt};
}

Scan scan_literal(std::string_view text, std::size_t start) {
  // The first letter picks the word and is not compared again, so the caller must pass n, t or f;
  // anything else is scanned as false.
  const std::string_view literal = text[start] == 'n' ? "null" : text[start] == 't' ? "true" : "false";
  for (std::size_t i = 1; i < literal.size(); ++i) {
    const std::size_t k = start + i;
    if (k == text.size()) return fail(message::eof_value, k);
    if (text[k] != literal[i]) return fail(message::expected_ident, k + 1);
  }
  return Scan{start + literal.size(), std::nullopt};
}

std::string with_position(std::string_view text, const ReadError& error) {
  const std::string_view before = text.substr(0, std::min(error.offset, text.size()));
  const std::size_t last_line_feed = before.rfind('\n');
  const std::size_t line_start = last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
  const auto line =
      1 + std::count(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(line_start), '\n');
  const std::size_t column = before.size() - line_start;
  return error.message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace korvel::trustee_key_file::json_syntax
