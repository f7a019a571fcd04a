#pragma once
// The text of an answer body: its bytes decoded in the encoding that its Content-Type
// declares, the way browsers do it (the WHATWG Encoding Standard's labels and its BOM
// sniffing); every malformed sequence becomes U+FFFD, so decoding never fails.
#include <optional>
#include <string>
#include <string_view>

namespace korvel::network {

// The encoding's name for a label ("latin1" → "windows-1252"; surrounding whitespace and
// case do not matter); empty for a label the standard does not know.
std::optional<std::string_view> encoding_for_label(std::string_view label);

// The encoding a Content-Type value declares: its charset parameter when the value is visible
// ASCII and parses as a media type and the label is known, else "UTF-8".
std::string_view encoding_for_content_type(std::optional<std::string_view> content_type);

// Decodes `bytes` as UTF-8 text: a leading byte-order mark (EF BB BF, FF FE, FE FF) selects
// UTF-8, UTF-16LE or UTF-16BE whatever `encoding` says, and is dropped.
std::string decode_text(std::string_view bytes, std::string_view encoding);

}  // namespace korvel::network
