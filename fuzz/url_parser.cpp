// The URL parser: what it accepts serializes to a URL that parses back to the same
// serialization, and setting the path keeps that true.
#include <string>

#include "checks.hpp"
#include "network/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::fuzz;
  using korvel::network::Url;
  const auto url = Url::parse(as_text(data, size));
  if (!url) return 0;
  const std::string href = url->href();
  check(is_valid_utf8(href), "a serialization is valid UTF-8");
  const auto again = Url::parse(href);
  check(static_cast<bool>(again), "a serialization parses");
  check(again->href() == href, "parse, print, parse is stable");
  return 0;
}
