#pragma once
// JSON text from outside the process (a page's message, a tool's input), read to its last byte.
#include <cstddef>
#include <string_view>

#include "src/bridge/call.hpp"

namespace korvel::app {

// The one JSON value that is the whole text, or a discarded value when the text is no such
// value. A NUL byte anywhere in the text (JSON has none outside an escape) makes it none.
Json parse_json_text(std::string_view text);

// As parse_json_text, for the page's messages: the \u escape of a lone surrogate (a high one
// that no low one's escape follows, a low one that no high one's precedes) stands for U+FFFD,
// as a lone surrogate does wherever else the page's text leaves the page (a WebSocket, a fetch
// body, TextEncoder). `replaced` is set to the number of such escapes.
Json parse_page_json_text(std::string_view text, std::size_t& replaced);

}  // namespace korvel::app
