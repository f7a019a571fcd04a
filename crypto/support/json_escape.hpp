#pragma once
// A text written as a JSON string, for writers of large texts: the runs between the characters
// that need an escape are appended whole (a hex text is one run).
#include <cstddef>
#include <string>
#include <string_view>

namespace korvel::crypto {

// How \b and \f are spelt: as their short escapes (as the JSON library writes them) or as
// \u0008 and \u000c.
enum class BackspaceFormFeed { short_forms, unicode_forms };

// `text` in quotes appended to `out`: " and \ escaped, \n \r \t (and \b \f as asked) in their
// short forms, the other control characters as \u00xx, every other byte as it stands.
inline void append_json_quoted(std::string& out, std::string_view text, BackspaceFormFeed forms) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool short_b_f = forms == BackspaceFormFeed::short_forms;
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\b':
        if (short_b_f) {
          out += "\\b";
          continue;
        }
        break;
      case '\f':
        if (short_b_f) {
          out += "\\f";
          continue;
        }
        break;
      default: break;
    }
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace korvel::crypto
