#pragma once
// Texts that reach error details and log lines are made safe here: bytes a server chose (a
// reason phrase) cannot break the UTF-8 of a JSON answer or the line structure of the log. A
// URL's user information is redacted where the URL is parsed (network/url.hpp).
#include <string>
#include <string_view>

namespace korvel {

// Valid UTF-8 stays as it is; every byte of an ill-formed sequence, every C0 control and DEL
// become "\xHH" (two uppercase hex digits), the C1 controls (U+0080 to U+009F) and U+2028,
// U+2029 become "\uHHHH". The result is always valid UTF-8 on one line.
std::string escape_to_utf8(std::string_view bytes);

}  // namespace korvel
