#include "src/errors/text_safety.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "crypto/support/error.hpp"

namespace korvel {
namespace {

bool is_scheme_char(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool is_special_scheme(std::string_view scheme) {
  static constexpr std::string_view special[] = {"http", "https", "ws", "wss", "ftp", "file"};
  for (const std::string_view s : special) {
    if (scheme.size() != s.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < s.size(); ++i) same = same && (scheme[i] | 0x20) == s[i];
    if (same) return true;
  }
  return false;
}

// Where the authority of `url` starts (after "scheme:" and its slashes), if it has one: a
// special scheme always has one, another scheme only after "//".
std::optional<std::size_t> authority_start(std::string_view url) {
  std::size_t i = 0;
  while (i < url.size() && is_scheme_char(url[i], i == 0)) ++i;
  if (i == 0 || i == url.size() || url[i] != ':') return std::nullopt;
  const bool special = is_special_scheme(url.substr(0, i));
  ++i;
  if (!special && url.substr(i, 2) != "//") return std::nullopt;
  while (i < url.size() && (url[i] == '/' || url[i] == '\\')) ++i;
  return i;
}

void append_hex_escape(std::string& out, std::uint8_t byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// C1 controls and the Unicode line and paragraph separators: valid UTF-8, but a log viewer or
// a script may take them for line breaks.
void append_code_point_escape(std::string& out, std::uint32_t code_point) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code_point >> shift) & 0xF];
}

}  // namespace

std::string redact_userinfo(std::string_view url) {
  const auto authority_at = authority_start(url);
  if (!authority_at) return std::string(url);
  const std::size_t start = *authority_at;
  const std::size_t end = url.find_first_of("/\\?#", start);
  const std::string_view authority = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, start));
  out += "***";
  out += url.substr(start + at);
  return out;
}

std::string escape_to_utf8(std::string_view bytes) {
  require(bytes.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()),
          "escape_to_utf8 takes texts below 2 GiB");
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      for (std::int32_t k = start; k < i; ++k) append_hex_escape(out, s[k]);
    } else if (c < 0x20 || c == 0x7F) {
      append_hex_escape(out, static_cast<std::uint8_t>(c));
    } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      append_code_point_escape(out, static_cast<std::uint32_t>(c));
    } else {
      out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out;
}

}  // namespace korvel
