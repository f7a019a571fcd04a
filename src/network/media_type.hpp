#pragma once
// Reading a Content-Type value as a media type ("type/subtype; name=value ...").
#include <optional>
#include <string>
#include <string_view>

namespace korvel::network {

// The value of the "charset" parameter (the first, its name in any case, a quoted value
// unquoted); empty when the text is no media type or has no charset.
std::optional<std::string> charset_parameter(std::string_view content_type);

}  // namespace korvel::network
