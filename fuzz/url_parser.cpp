// The URL parser: what it accepts serializes to a URL that parses back to the same
// serialization, with no base and resolved against one. An input "BASE\0REFERENCE" also
// resolves the reference against the base.
#include <string>

#include "fuzz/checks.hpp"
#include "src/network/url.hpp"

namespace {

using korvel::fuzz::check;
using korvel::network::Url;

void check_stable(const Url& url) {
  const std::string& href = url.href();
  check(korvel::fuzz::is_valid_utf8(href), "a serialization is valid UTF-8");
  const auto again = Url::parse(href);
  check(static_cast<bool>(again), "a serialization parses");
  check(again->href() == href, "parse, print, parse is stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = korvel::fuzz::as_text(data, size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) {
    if (const auto url = Url::parse(input)) check_stable(url.value());
    return 0;
  }
  const auto base = Url::parse(input.substr(0, split));
  if (!base) return 0;
  check_stable(base.value());
  if (const auto resolved = Url::parse(input.substr(split + 1), base.value())) check_stable(resolved.value());
  return 0;
}
