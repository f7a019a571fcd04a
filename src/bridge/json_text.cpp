#include "src/bridge/json_text.hpp"

#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "crypto/support/secret.hpp"

namespace korvel::app {
namespace {

// The UTF-16 code unit of the \u escape whose backslash is at `at`; none when the text holds no
// such escape there.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(std::optional<unsigned> unit) { return unit && *unit >= 0xD800 && *unit <= 0xDBFF; }
bool is_low(std::optional<unsigned> unit) { return unit && *unit >= 0xDC00 && *unit <= 0xDFFF; }

// Where the escapes of lone surrogates in the text's strings start. Only strings hold escapes; a
// text that is no JSON for another reason stays none whatever is found here.
std::vector<std::size_t> lone_surrogate_escapes(std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t at = text.find('"'); at < text.size(); at = text.find('"', at)) {
    // In a string, from its opening quote to past its closing one.
    for (at = text.find_first_of("\"\\", at + 1); at < text.size() && text[at] == '\\';
         at = text.find_first_of("\"\\", at)) {
      const auto unit = escaped_unit(text, at);
      if (is_high(unit) && is_low(escaped_unit(text, at + 6))) {
        at += 12;
      } else {
        if (is_high(unit) || is_low(unit)) found.push_back(at);
        at += unit ? 6 : 2;
      }
    }
    if (at < text.size()) ++at;
  }
  return found;
}

}  // namespace

Json parse_json_text(std::string_view text) {
  // The library's reader takes a NUL byte for the end of the input, whatever length it was
  // given, and would accept a value that a NUL and anything else follow.
  if (text.find('\0') != std::string_view::npos) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

Json parse_page_json_text(std::string_view text, std::size_t& replaced) {
  const std::vector<std::size_t> lone = lone_surrogate_escapes(text);
  replaced = lone.size();
  if (lone.empty()) return parse_json_text(text);
  // The library's reader refuses such an escape; "\ufffd" has its length. The message may carry
  // keys: the copy is wiped when it goes.
  crypto::SecretVector<char> copy(std::span<const char>(text.data(), text.size()));
  for (const std::size_t at : lone) std::memcpy(copy.data() + at + 2, "fffd", 4);
  return parse_json_text(std::string_view(copy.data(), copy.size()));
}

}  // namespace korvel::app
