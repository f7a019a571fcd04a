/*
 * Reads a Content-Type value from left to right and picks out its charset. charset_parameter
 * drives a Reader, whose calls each consume what they match, so the order of the calls is the
 * grammar. The text is read to its end even after a charset is found, and a malformed parameter
 * anywhere makes the whole result empty.
 */
#include "src/network/media_type.hpp"

#include <algorithm>

namespace korvel::network {
namespace {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_whitespace(char c) { return c == ' ' || c == '\t'; }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  bool peek(char c) const { return !at_end() && text_[pos_] == c; }
  bool take(char c) {
    if (at_end() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  void skip_whitespace() {
    while (!at_end() && is_whitespace(text_[pos_])) ++pos_;
  }
  // May return an empty view, which the caller has to treat as a missing token. The view points
  // into the text given to the constructor.
  std::string_view token() {
    const std::size_t start = pos_;
    while (!at_end() && is_token_char(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // A quoted string after its opening quote, with backslash escapes undone.
  std::optional<std::string> quoted_rest() {
    std::string out;
    while (!at_end()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c == '\\') {
        if (at_end()) return std::nullopt;
        out += text_[pos_++];
      } else {
        out += c;
      }
    }
    // The closing quote never came. A backslash as the last character is refused in the same way.
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

}  // namespace

std::optional<std::string> charset_parameter(std::string_view content_type) {
  Reader in(content_type);
  in.skip_whitespace();
  if (in.token().empty() || !in.take('/') || in.token().empty()) return std::nullopt;
  std::optional<std::string> charset;
  while (true) {
    in.skip_whitespace();
    if (in.at_end()) return charset;
    if (!in.take(';')) return std::nullopt;
    in.skip_whitespace();
    if (in.at_end()) return charset;
    // An empty parameter is allowed, so "a/b;;charset=x" still gives "x"; the next round takes
    // this ';'.
    if (in.peek(';')) continue;
    const std::string_view name = in.token();
    if (name.empty() || !in.take('=')) return std::nullopt;
    std::string value;
    if (in.take('"')) {
      auto quoted = in.quoted_rest();
      if (!quoted) return std::nullopt;
      value = std::move(*quoted);
    } else {
      value = std::string(in.token());
      if (value.empty()) return std::nullopt;
    }
    // The first charset wins even when it is an empty quoted value, since the test is for presence
    // and not for content.
    if (!charset && ascii_lowercase(name) == "charset") charset = std::move(value);
  }
}

}  // namespace korvel::network
