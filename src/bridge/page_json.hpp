#pragma once
// The page's messages read as JSON. A message carries the page's calls whole, their keys among
// them, so this reader is the bridge's own: every buffer it works in is wiped when freed, each
// string value is allocated once at its final size, a value read and then dropped (a member
// named twice, a message broken further on) is wiped first, and a broken message is refused
// without an error text that could quote it.
//
// The value read is the one the JSON library's own reader gives: RFC 8259 with a UTF-8
// byte-order mark before the value skipped; numbers without a fraction or exponent an unsigned
// integer when they fit 64 bits, a negative one when they fit ("-0" the integer 0), else a
// float, and a float beyond a double's range no value; a member named twice keeping its first
// place and its last value; nesting as deep as memory allows.
#include <cstddef>
#include <string_view>

#include "src/bridge/call.hpp"

namespace korvel::app {

// The one JSON value that is the whole text, or a discarded value when the text is no such
// value. The \u escape of a lone surrogate (a high one that no low one's escape follows, a low
// one that no high one's precedes) stands for U+FFFD, as a lone surrogate does wherever else
// the page's text leaves the page (a WebSocket, a fetch body, TextEncoder); `replaced` is set
// to the number of such escapes.
Json parse_page_json_text(std::string_view text, std::size_t& replaced);

}  // namespace korvel::app
