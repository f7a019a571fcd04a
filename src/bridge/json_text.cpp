#include "src/bridge/json_text.hpp"

namespace korvel::app {

Json parse_json_text(std::string_view text) {
  // The library's reader takes a NUL byte for the end of the input, whatever length it was
  // given, and would accept a value that a NUL and anything else follow.
  if (text.find('\0') != std::string_view::npos) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

}  // namespace korvel::app
