#include "src/bridge/page_json.hpp"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <vector>

#include "crypto/support/secret.hpp"

namespace korvel::app {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence (RFC 3629) that starts with a byte above ASCII
// at `at`, or 0: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The C locale, for reading a float as the library's reader does whatever the process's locale.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (locale == locale_t{}) throw std::bad_alloc();
  return locale;
}

// Room for one more member. An object's members are (name, value) pairs whose names are const,
// so the library's vector copies them whole when it grows, values and all, and frees the old
// copies unwiped: it is grown here instead, moving each value.
void make_room(Json::object_t& members) {
  if (members.size() < members.capacity()) return;
  Json::object_t grown;
  grown.reserve(std::max<std::size_t>(4, 2 * members.capacity()));
  for (auto& [name, value] : members) grown.emplace_back(name, std::move(value));
  members.swap(grown);
}

// A member's place in an object: the first of its name. A value already there is replaced, as
// the library's reader replaces it, and wiped first, since it may hold a key.
Json& member(Json& object, std::string_view name) {
  auto& members = object.get_ref<Json::object_t&>();
  for (auto& [key, value] : members) {
    if (key == name) {
      wipe(value);
      return value;
    }
  }
  make_room(members);
  return members.emplace_back(name, nullptr).second;
}

// Reads the whole text without recursion: the containers being filled are a stack of their own,
// and each value is read straight into its place. A container's elements move when it grows,
// but a value's string stays where it was allocated (the JSON value holds a pointer to it).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // False when the text is no JSON value as a whole; what was read so far is left in `root`.
  bool read(Json& root) {
    if (text_.starts_with(byte_order_mark)) pos_ = byte_order_mark.size();
    Json* slot = &root;
    while (slot != nullptr) {
      if (!read_value(*slot) || !next_slot(slot)) return false;
    }
    skip_whitespace();
    return pos_ == text_.size();
  }

  std::size_t lone_surrogates() const { return lone_surrogates_; }

 private:
  // The byte at the offset, NUL at the end (a NUL byte in the text is never JSON either).
  char current() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void skip_whitespace() {
    while (pos_ < text_.size() && is_whitespace(text_[pos_])) ++pos_;
  }

  // A scalar into the slot, or the slot made the container that opens here.
  bool read_value(Json& slot) {
    skip_whitespace();
    switch (current()) {
      case '{':
      case '[':
        slot = current() == '{' ? Json::object() : Json::array();
        open_.push_back(&slot);
        opened_ = true;
        ++pos_;
        return true;
      case '"': {
        std::string_view value;
        if (!read_string(value)) return false;
        slot = Json(value);
        return true;
      }
      case 't': return read_literal("true", slot, true);
      case 'f': return read_literal("false", slot, false);
      case 'n': return read_literal("null", slot, nullptr);
      default: return (current() == '-' || is_digit(current())) && read_number(slot);
    }
  }

  // Past a value or an opening bracket: the slot of the next value, nothing once the outermost
  // value is whole.
  bool next_slot(Json*& slot) {
    for (;;) {
      if (open_.empty()) {
        slot = nullptr;
        return true;
      }
      Json& container = *open_.back();
      const bool first = opened_;
      opened_ = false;
      skip_whitespace();
      if (current() == (container.is_object() ? '}' : ']')) {
        ++pos_;
        open_.pop_back();
        continue;
      }
      if (!first) {
        if (current() != ',') return false;
        ++pos_;
        skip_whitespace();
      }
      if (container.is_array()) {
        slot = &container.emplace_back();
        return true;
      }
      std::string_view name;
      if (current() != '"' || !read_string(name)) return false;
      skip_whitespace();
      if (current() != ':') return false;
      ++pos_;
      slot = &member(container, name);
      return true;
    }
  }

  template <class Value>
  bool read_literal(std::string_view literal, Json& slot, Value value) {
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    slot = value;
    return true;
  }

  // The string at its opening quote: a view of the text where it has no escape, else of the
  // scratch buffer, which then holds it decoded.
  bool read_string(std::string_view& value) {
    const std::size_t start = ++pos_;
    bool escaped = false;
    for (;;) {
      const std::size_t run = pos_;
      while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        if (c < 0x80) {
          ++pos_;
          continue;
        }
        const std::size_t length = utf8_sequence_length(text_, pos_);
        if (length == 0) return false;
        pos_ += length;
      }
      if (escaped) scratch_.insert(scratch_.end(), text_.begin() + run, text_.begin() + pos_);
      if (current() != '\\') break;
      if (!escaped) {
        escaped = true;
        scratch_.assign(text_.begin() + start, text_.begin() + pos_);
      }
      ++pos_;
      if (!read_escape()) return false;
    }
    if (current() != '"') return false;
    value = escaped ? std::string_view(scratch_.data(), scratch_.size()) : text_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }

  // The UTF-16 code unit of the \u escape at `at`, if there is one there.
  bool escaped_unit(std::size_t at, unsigned& unit) const {
    if (text_.size() - at < 6 || text_[at] != '\\' || text_[at + 1] != 'u') return false;
    unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
      const int digit = hex_digit(text_[i]);
      if (digit < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  // The escape whose backslash is just behind the offset, decoded into the scratch buffer. A
  // high surrogate's escape that a low one's follows is one character; any other surrogate's
  // stands for U+FFFD.
  bool read_escape() {
    static constexpr std::string_view letters = "\"\\/bfnrt", plain = "\"\\/\b\f\n\r\t";
    const std::size_t letter = letters.find(current());
    if (letter != std::string_view::npos) {
      scratch_.push_back(plain[letter]);
      ++pos_;
      return true;
    }
    unsigned unit = 0;
    if (!escaped_unit(--pos_, unit)) return false;
    pos_ += 6;
    unsigned low = 0;
    if (is_high(unit) && escaped_unit(pos_, low) && is_low(low)) {
      pos_ += 6;
      append_utf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (is_high(unit) || is_low(unit)) {
      ++lone_surrogates_;
      append_utf8(0xFFFD);
    } else {
      append_utf8(unit);
    }
    return true;
  }

  void append_utf8(unsigned code_point) {
    if (code_point < 0x80) {
      scratch_.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      scratch_.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      scratch_.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
      scratch_.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      scratch_.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      scratch_.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      scratch_.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      scratch_.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
      scratch_.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      scratch_.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }

  void skip_digits() {
    while (is_digit(current())) ++pos_;
  }

  // A number as the library's reader takes it: without a fraction or exponent, an unsigned or
  // a negative integer where it fits 64 bits; else the float that strtod gives, none beyond a
  // double's range.
  bool read_number(Json& slot) {
    const std::size_t start = pos_;
    if (current() == '-') ++pos_;
    if (current() == '0') {
      ++pos_;
    } else if (is_digit(current())) {
      skip_digits();
    } else {
      return false;
    }
    bool integer = true;
    if (current() == '.') {
      ++pos_;
      if (!is_digit(current())) return false;
      skip_digits();
      integer = false;
    }
    if (current() == 'e' || current() == 'E') {
      ++pos_;
      if (current() == '+' || current() == '-') ++pos_;
      if (!is_digit(current())) return false;
      skip_digits();
      integer = false;
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    const char* const end = token.data() + token.size();
    if (integer && token.front() != '-') {
      std::uint64_t value = 0;
      if (std::from_chars(token.data(), end, value).ec == std::errc()) {
        slot = value;
        return true;
      }
    } else if (integer) {
      std::int64_t value = 0;
      if (std::from_chars(token.data(), end, value).ec == std::errc()) {
        slot = value;
        return true;
      }
    }
    scratch_.assign(token.begin(), token.end());
    scratch_.push_back('\0');
    const double value = strtod_l(scratch_.data(), nullptr, c_locale());
    if (!std::isfinite(value)) return false;
    slot = value;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lone_surrogates_ = 0;
  // Decoded strings and number tokens: pieces of the message, so wiped when it is freed.
  crypto::WipingVector<char> scratch_;
  // The containers being filled, innermost last; none has its elements moved meanwhile, since
  // only the innermost grows.
  std::vector<Json*> open_;
  bool opened_ = false;  // the innermost container was opened by the last value read
};

}  // namespace

Json parse_page_json_text(std::string_view text, std::size_t& replaced) {
  Reader reader(text);
  Json value;
  bool read = false;
  try {
    read = reader.read(value);
  } catch (...) {
    wipe(value);
    throw;
  }
  replaced = reader.lone_surrogates();
  if (read) return value;
  wipe(value);
  return Json(Json::value_t::discarded);
}

}  // namespace korvel::app
