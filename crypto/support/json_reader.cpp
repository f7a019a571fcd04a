/*
 * Reads JSON text in place through a cursor, pos_, that the read functions advance as they accept
 * input. A caller peeks at the kind of the next value, then calls the matching reader; containers
 * are entered with enter() and walked with next_element or next_member until they report the end.
 * Failures return false or Step::failed, while the first message and its byte offset stay in the
 * reader. The Use argument selects between kept and other values, which differ in some error
 * messages, in surrogate handling and in whether strings are decoded. Number tokens are converted
 * separately by number_value.
 */
#include "crypto/support/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace korvel::json {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Picks the shortest form for the code point and puts its low bits in six-bit groups: U+00E9 gives
// 0xC0 | 3 = C3, then 0x80 | 0x29 = A9. Surrogates are not filtered here, so callers must combine
// or replace them first.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Well-formed UTF-8 (RFC 3629): no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The narrowed ranges do the work of decoding: after E0 a second byte below A0 would be
    // overlong, after ED one above 9F would be a surrogate, after F0 one below 90 would be
    // overlong, and after F4 one above 8F would pass U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // This must precede the reads below, since a sequence cut off by the end of the text would
    // otherwise be read past it.
    if (s.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t highs = 0x8080808080808080u;

// Whether any byte of the word is below `limit` (at most 0x80), or equal to `byte`. May also
// flag a byte above one that matches, which only sends the word to the byte-wise loop.
bool has_byte_below(std::uint64_t word, unsigned char limit) { return ((word - ones * limit) & ~word & highs) != 0; }
// The exclusive or turns a matching byte into zero, the one byte value below 1, so the search for
// a byte becomes a range test.
bool has_byte(std::uint64_t word, unsigned char byte) { return has_byte_below(word ^ (ones * byte), 1); }

bool is_integer_token(std::string_view token) { return token.find_first_of(".eE") == std::string_view::npos; }

// Whether a token beyond a double's range is too large rather than too small: the power of
// ten of its first significant digit is positive.
bool is_too_large(std::string_view token) {
  const std::size_t e = token.find_first_of("eE");
  const std::string_view digits = token.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = token.substr(e + 1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // Beyond this the answer no longer depends on the digits.
    for (const char c : text) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  long long magnitude = 0;  // the first significant digit stands at 10^(magnitude − 1)
  bool fraction = false, significant = false;
  for (const char c : digits) {
    if (c == '.') {
      fraction = true;
    } else if (c == '-') {
      continue;
    } else if (!fraction) {
      if (c != '0' || significant) {
        significant = true;
        ++magnitude;
      }
    } else if (!significant) {
      if (c != '0') break;
      --magnitude;
    }
  }
  // For "1e400" the magnitude is 1 and the sum 401, so it is too large. For "0.001e-400" the two
  // zeros after the point give -2 and the sum is -402, so it is too small.
  return exponent + magnitude > 0;
}

}  // namespace

// Integers keep their exact value while they fit in 64 bits and fall through to a double
// otherwise: 18446744073709551615 is Unsigned, one more is Floating. The token must be non-empty
// and already have the shape read_number accepts, because a malformed one is not reported here.
Number number_value(std::string_view token) {
  const bool negative = token.front() == '-';
  if (is_integer_token(token)) {
    if (token == "-0") return Unsigned{0};
    if (!negative) {
      std::uint64_t value = 0;
      if (std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc()) {
        return Unsigned{value};
      }
    } else {
      std::int64_t value = 0;
      if (std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc()) {
        return Negative{value};
      }
    }
  }
  double value = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  // On a range error from_chars leaves value unmodified, so overflow and underflow must be told
  // apart from the token: 1e400 becomes infinity and -1e-400 becomes -0.0.
  if (result.ec == std::errc::result_out_of_range) {
    const double limit = is_too_large(token) ? std::numeric_limits<double>::infinity() : 0.0;
    return Floating{negative ? -limit : limit};
  }
  return Floating{value};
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

std::size_t Reader::whitespace_end(std::size_t from) const {
  while (from < text_.size() && is_whitespace(text_[from])) ++from;
  return from;
}

std::size_t Reader::skip_whitespace() { return pos_ = whitespace_end(pos_); }

// The first error wins, so a later failure while unwinding cannot replace the original cause.
// Returning false lets callers report and leave in one statement.
bool Reader::fail(std::string message, std::size_t offset) {
  if (!error_) error_ = ReadError{std::move(message), offset};
  return false;
}

// Classifies by the first character alone and leaves the cursor on it: "txyz" is reported as
// boolean here and refused later by read_literal.
Kind Reader::peek() {
  skip_whitespace();
  if (at_end()) return Kind::end;
  switch (text_[pos_]) {
    case '"': return Kind::string;
    case '[': return Kind::array;
    case '{': return Kind::object;
    case 'n': return Kind::null;
    case 't':
    case 'f': return Kind::boolean;
    case '-': return Kind::number;
    default: return is_digit(text_[pos_]) ? Kind::number : Kind::other;
  }
}

bool Reader::read_hex4(unsigned& value) {
  if (text_.size() - pos_ < 4) {
    pos_ = text_.size();
    return fail(message::eof_string, pos_);
  }
  value = 0;
  bool valid = true;
  // All four characters are taken even after a bad one, so the error offset lies behind the whole
  // group. A bad digit counts as 0 to keep -1 out of the unsigned sum.
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = hex_digit(text_[pos_ + i]);
    valid = valid && digit >= 0;
    value = value * 16 + static_cast<unsigned>(std::max(digit, 0));
  }
  pos_ += 4;
  if (!valid) return fail(message::invalid_escape, pos_);
  return true;
}

// The escape after a backslash (the offset at its letter). A kept string must pair its
// surrogates, and says where it does not; elsewhere a pair is one character and a lone
// surrogate stands for U+FFFD.
bool Reader::scan_escape(Use use, std::string* out) {
  if (pos_ == text_.size()) return fail(message::eof_string, pos_);
  const char escape = text_[pos_++];
  char plain = 0;
  switch (escape) {
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'u': break;
    default: return fail(message::invalid_escape, pos_);
  }
  if (escape != 'u') {
    if (out) *out += plain;
    return true;
  }
  unsigned first = 0;
  if (!read_hex4(first)) return false;
  if (first < 0xD800 || first > 0xDFFF) {
    if (out) append_utf8(*out, first);
    return true;
  }
  if (use != Use::kept) {
    unsigned second = 0;
    // The second escape is examined without moving the cursor. If it is not a low surrogate, it
    // stays in the text and is read as an escape of its own after the U+FFFD.
    bool paired = first < 0xDC00 && text_.size() - pos_ >= 6 && text_[pos_] == '\\' && text_[pos_ + 1] == 'u';
    for (std::size_t i = 2; paired && i < 6; ++i) {
      const int digit = hex_digit(text_[pos_ + i]);
      paired = digit >= 0;
      second = second * 16 + static_cast<unsigned>(std::max(digit, 0));
    }
    paired = paired && second >= 0xDC00 && second <= 0xDFFF;
    if (paired) pos_ += 6;
    if (out) append_utf8(*out, paired ? 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00) : 0xFFFD);
    return true;
  }
  if (first >= 0xDC00) return fail(message::lone_surrogate, pos_);
  for (const char expected : {'\\', 'u'}) {
    if (pos_ == text_.size()) return fail(message::eof_string, pos_);
    if (text_[pos_++] != expected) return fail(message::unexpected_end_of_hex_escape, pos_);
  }
  unsigned second = 0;
  if (!read_hex4(second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail(message::lone_surrogate, pos_);
  // A pair carries ten bits in each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  if (out) append_utf8(*out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
  return true;
}

bool Reader::read_string(Use use, std::string& scratch, std::string_view& value) {
  // The cursor must stand on the opening quote, which is stepped over here. On success value views
  // either the source text or scratch, so a decoded value lasts until scratch is changed again.
  const std::size_t start = ++pos_;
  const std::size_t size = text_.size();
  const char* data = text_.data();
  // Collects the bits of the unescaped bytes, so that pure ASCII strings, whose bytes leave bit 7
  // clear, skip the UTF-8 check at the end.
  std::uint64_t high_bits = 0;
  bool escaped = false;
  std::string* out = nullptr;
  for (;;) {
    // The plain run up to the next quote, backslash or control character.
    std::size_t k = pos_;
    // Eight bytes at a time while none of them ends the run (board entries are long hex texts).
    while (size - k >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + k, 8);
      // The word test tells that the run may end here but not where, so the byte loop below finds
      // the exact place.
      if (has_byte(word, '"') || has_byte(word, '\\') || has_byte_below(word, 0x20)) break;
      high_bits |= word;
      k += 8;
    }
    while (k < size) {
      const auto c = static_cast<unsigned char>(data[k]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      high_bits |= c;
      ++k;
    }
    if (out) out->append(data + pos_, k - pos_);
    pos_ = k;
    if (pos_ >= size) return fail(message::eof_string, size);
    const char c = data[pos_];
    if (c == '"') break;
    if (c != '\\') return fail(message::control_character, pos_ + 1);
    // Strings without escapes are never copied. At the first backslash the run so far moves to
    // scratch, and later runs and decoded characters are appended: ab\ncd builds "ab", then the
    // line feed, then "cd".
    if (!escaped) {
      escaped = true;
      if (use != Use::skipped) {
        scratch.assign(data + start, pos_ - start);
        out = &scratch;
      }
    }
    ++pos_;
    if (!scan_escape(use, out)) return false;
  }
  const std::string_view raw = text_.substr(start, pos_ - start);
  ++pos_;
  // Escapes are ASCII, so the raw bytes are valid UTF-8 exactly when the decoded ones are.
  if ((high_bits & 0x8080808080808080u) && !is_valid_utf8(raw)) return fail(message::invalid_unicode, pos_);
  value = escaped && use != Use::skipped ? std::string_view(scratch) : raw;
  return true;
}

// Scans with a local index and moves pos_ on success alone, so after a failure the cursor still
// stands at the number's first character. It checks the grammar without converting, and a
// character that cannot continue the number simply ends the token.
bool Reader::read_number(Use use, std::string_view& token) {
  // A number cut off by the end of the text is an unfinished value where it is kept.
  const std::string_view cut_off = use == Use::kept ? message::eof_value : message::invalid_number;
  const std::size_t start = pos_;
  const std::size_t size = text_.size();
  std::size_t k = start;
  if (text_[k] == '-') ++k;
  if (k == size) return fail(cut_off, k);
  const char first = text_[k++];
  if (first == '0') {
    // A leading zero must stand alone: "01" fails with offset 2, just past the second digit.
    if (k < size && is_digit(text_[k])) return fail(message::invalid_number, k + 1);
  } else if (is_digit(first)) {
    while (k < size && is_digit(text_[k])) ++k;
  } else {
    return fail(message::invalid_number, k);
  }
  if (k < size && text_[k] == '.') {
    const std::size_t digits = ++k;
    while (k < size && is_digit(text_[k])) ++k;
    // A point needs a digit after it. "1." at the end of the text counts as cut off, with the
    // offset clamped to 2, while "1.x" is an invalid number at offset 3.
    if (k == digits) return fail(k < size ? message::invalid_number : cut_off, std::min(size, k + 1));
  }
  if (k < size && (text_[k] == 'e' || text_[k] == 'E')) {
    ++k;
    if (k < size && (text_[k] == '+' || text_[k] == '-')) ++k;
    if (k == size) return fail(cut_off, k);
    if (!is_digit(text_[k++])) return fail(message::invalid_number, k);
    while (k < size && is_digit(text_[k])) ++k;
  }
  token = text_.substr(start, k - start);
  pos_ = k;
  return true;
}

bool Reader::read_literal() {
  // Relies on peek having reported null or boolean, so a first letter other than n or t is f.
  const std::string_view literal = text_[pos_] == 'n' ? "null" : text_[pos_] == 't' ? "true" : "false";
  for (std::size_t i = 1; i < literal.size(); ++i) {
    const std::size_t k = pos_ + i;
    if (k == text_.size()) return fail(message::eof_value, k);
    if (text_[k] != literal[i]) return fail(message::expected_ident, k + 1);
  }
  pos_ += literal.size();
  return true;
}

bool Reader::enter() {
  // The limit is tested before the bracket is consumed: with a limit of 2, a third nested
  // container fails while the cursor is still on its bracket.
  if (depth_ >= depth_limit_) return fail_here(message::recursion_limit);
  ++depth_;
  ++pos_;
  return true;
}

// Here first is true right after the opening bracket, when a value may follow without a comma, and
// is cleared for later calls. Step::value leaves the cursor before the next value, and Step::end
// means the bracket was consumed and the level left.
Step Reader::next_element(bool& first, Use use) {
  const std::size_t i = skip_whitespace();
  const bool opened = first;
  first = false;
  if (at_end()) return fail(message::eof_list, i), Step::failed;
  if (text_[i] == ']') {
    ++pos_;
    leave();
    return Step::end;
  }
  if (opened) return Step::value;
  if (text_[i] != ',') return fail_here(message::expected_list_comma_or_end), Step::failed;
  ++pos_;
  skip_whitespace();
  // Where the value is not kept, "[1,]" passes this point, and skip_value then fails on the
  // bracket with expected_value.
  if (use == Use::kept && current() == ']') return fail_here(message::trailing_comma), Step::failed;
  return Step::value;
}

// Works like next_element, but Step::value guarantees that the cursor is on the opening quote of a
// key. The caller must then read the key and the colon before the value.
Step Reader::next_member(bool& first, Use use) {
  const std::size_t i = skip_whitespace();
  const bool opened = first;
  first = false;
  if (at_end()) return fail(message::eof_object, i), Step::failed;
  if (text_[i] == '}') {
    ++pos_;
    leave();
    return Step::end;
  }
  if (!opened) {
    if (text_[i] != ',') return fail_here(message::expected_object_comma_or_end), Step::failed;
    ++pos_;
    const std::size_t k = skip_whitespace();
    if (at_end()) return fail(use == Use::kept ? message::eof_value : message::eof_object, k), Step::failed;
    if (use == Use::kept && text_[k] == '}') return fail_here(message::trailing_comma), Step::failed;
  }
  if (current() != '"') return fail_here(message::key_must_be_a_string), Step::failed;
  return Step::value;
}

bool Reader::read_colon() {
  const std::size_t i = skip_whitespace();
  if (at_end()) return fail(message::eof_object, i);
  if (text_[i] != ':') return fail_here(message::expected_colon);
  ++pos_;
  return true;
}

// Walks nested containers with an explicit stack of brackets instead of recursion, so nesting does
// not use up the call stack; enter() still applies the depth limit. In [1,{"a":2}] the stack grows
// to "[{", shrinks at each closing bracket, and the empty stack ends the skip.
bool Reader::skip_value() {
  std::vector<char> open;  // the opening bracket of each container being skipped
  std::string scratch;
  std::string_view ignored;
  // One flag serves all levels: it is set on entering a container and cleared by its first step,
  // so back in the parent a comma or closing bracket is expected.
  bool first = false;
  for (;;) {
    switch (peek()) {
      case Kind::end: return fail(message::eof_value, pos_);
      case Kind::string:
        if (!read_string(Use::skipped, scratch, ignored)) return false;
        break;
      case Kind::number:
        if (!read_number(Use::skipped, ignored)) return false;
        break;
      case Kind::null:
      case Kind::boolean:
        if (!read_literal()) return false;
        break;
      case Kind::array:
      case Kind::object:
        // The bracket is recorded before enter() moves the cursor past it.
        open.push_back(current());
        if (!enter()) return false;
        first = true;
        break;
      case Kind::other: return fail_here(message::expected_value);
    }
    // Past a value or an opening bracket: on to the next value, if any.
    for (;;) {
      if (open.empty()) return true;
      const bool object = open.back() == '{';
      const Step step = object ? next_member(first, Use::skipped) : next_element(first, Use::skipped);
      if (step == Step::failed) return false;
      if (step == Step::end) {
        open.pop_back();
        continue;
      }
      // The member's key and colon are consumed here, so the outer loop starts at a value for
      // objects and arrays alike.
      if (object && (!read_string(Use::skipped, scratch, ignored) || !read_colon())) return false;
      break;
    }
  }
}

}  // namespace korvel::json
