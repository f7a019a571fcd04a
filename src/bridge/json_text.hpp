#pragma once
// JSON text from outside the process (a tool's input), read to its last byte. The page's
// messages have a reader of their own (page_json.hpp).
#include <string_view>

#include "src/bridge/call.hpp"

namespace korvel::app {

// The one JSON value that is the whole text, or a discarded value when the text is no such
// value. A NUL byte anywhere in the text (JSON has none outside an escape) makes it none.
Json parse_json_text(std::string_view text);

}  // namespace korvel::app
