// Decoding answer bodies: in every encoding, whatever the bytes, the text is valid UTF-8.
// The first byte picks the encoding.
#include <array>
#include <string_view>

#include "fuzz/checks.hpp"
#include "src/network/charset.hpp"

namespace {

// The order matters to saved inputs: moving an entry makes the same first byte pick another
// encoding. The size is spelled out, so it has to change along with the list; a size too large
// would leave empty names at the end.
constexpr std::array<std::string_view, 40> encodings = {
    "UTF-8",        "IBM866",       "ISO-8859-2",   "ISO-8859-3",     "ISO-8859-4",   "ISO-8859-5",
    "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-8-I",   "ISO-8859-10",  "ISO-8859-13",
    "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-16",  "KOI8-R",         "KOI8-U",       "macintosh",
    "windows-874",  "windows-1250", "windows-1251", "windows-1252",   "windows-1253", "windows-1254",
    "windows-1255", "windows-1256", "windows-1257", "windows-1258",   "x-mac-cyrillic", "GBK",
    "gb18030",      "Big5",         "EUC-JP",       "ISO-2022-JP",    "Shift_JIS",    "EUC-KR",
    "replacement",  "UTF-16BE",     "UTF-16LE",     "x-user-defined",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::fuzz;
  if (size == 0) return 0;
  // The modulo maps every byte value to an entry: 41 % 40 is 1, which picks IBM866.
  const std::string_view encoding = encodings[data[0] % encodings.size()];
  const std::string text = korvel::network::decode_text(as_text(data + 1, size - 1), encoding);
  check(is_valid_utf8(text), "decoded text is valid UTF-8");
  // An input of one byte is the selector alone, so the body passed to decode_text was empty.
  if (size == 1) check(text.empty(), "an empty body decodes to empty text");
  return 0;
}
