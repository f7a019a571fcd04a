/*
 * Rewrites arbitrary bytes as one line of valid UTF-8. The main loop decodes one code point at a
 * time and either copies its original bytes or passes it to one of two escape helpers.
 */
#include "src/errors/text_safety.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

#include "crypto/support/error.hpp"

namespace korvel {
namespace {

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
  // Shifts of 12, 8, 4 and 0 yield exactly four digits, enough because the caller passes nothing
  // above U+2029.
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code_point >> shift) & 0xF];
}

}  // namespace

std::string escape_to_utf8(std::string_view bytes) {
  // U8_NEXT works with 32-bit signed indexes, so a longer text would not fit the casts below.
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
    // Moves i past the sequence and sets c negative if it is ill-formed; start to i is then the
    // range to escape or copy. A lone byte 0xFF becomes the four characters \xFF.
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
