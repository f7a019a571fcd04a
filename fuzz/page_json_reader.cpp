// The reader of the page's messages against the JSON library's own: where the library reads a
// value, the page's reader reads the same one, of the same kinds, and reads no lone surrogate's
// escape; where the library refuses the text, so does the page's reader, unless the text holds
// such an escape, which the library refuses and the page's reader reads as U+FFFD.
#include "fuzz/checks.hpp"
#include "src/bridge/json_text.hpp"
#include "src/bridge/page_json.hpp"
#include "src/testing/same_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::fuzz;
  namespace app = korvel::app;
  const std::string_view text = as_text(data, size);
  std::size_t replaced = 0;
  const app::Json read = app::parse_page_json_text(text, replaced);
  const app::Json expected = app::parse_json_text(text);
  if (expected.is_discarded()) {
    check(read.is_discarded() || replaced > 0, "a text the library refuses is refused, or holds a lone surrogate");
    return 0;
  }
  check(!read.is_discarded(), "a text the library reads is read");
  check(replaced == 0, "a text the library reads holds no lone surrogate");
  check(app::testing::same_json(read, expected), "the value read is the library's, kind by kind");
  return 0;
}
