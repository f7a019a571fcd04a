// The escaping of error details and log texts: whatever the bytes, one line of valid UTF-8,
// and printable valid UTF-8 passes unchanged.
#include "fuzz/checks.hpp"
#include "src/errors/text_safety.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::fuzz;
  const std::string_view bytes = as_text(data, size);
  const std::string escaped = korvel::escape_to_utf8(bytes);
  check(is_valid_utf8(escaped), "escaped text is valid UTF-8");
  check(is_one_line(escaped), "escaped text is one line without control characters");
  if (is_valid_utf8(bytes) && is_one_line(bytes)) check(escaped == bytes, "printable UTF-8 is kept as it is");
  return 0;
}
