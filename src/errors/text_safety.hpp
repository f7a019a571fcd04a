#pragma once
// Texts that reach error details and log lines are made safe here: a URL's user name and
// password never appear, and bytes a server chose (a reason phrase) cannot break the UTF-8 of
// a JSON answer or the line structure of the log.
#include <string>
#include <string_view>

namespace korvel {

// Replaces the user information of a URL (everything before the last "@" of its authority)
// by "***", so "https://u:p@host/x" reads "https://***@host/x". Works on any text, parsed
// or not; a text without user information is returned unchanged.
std::string redact_userinfo(std::string_view url);

// Valid UTF-8 stays as it is; every byte of an ill-formed sequence, every C0 control and DEL
// become "\xHH" (two uppercase hex digits), the C1 controls (U+0080 to U+009F) and U+2028,
// U+2029 become "\uHHHH". The result is always valid UTF-8 on one line.
std::string escape_to_utf8(std::string_view bytes);

}  // namespace korvel
