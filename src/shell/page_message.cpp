#include "src/shell/page_message.hpp"

#include <span>
#include <string_view>

namespace korvel::shell {
namespace {

// The converted bytes, wiped where they lie when the shell lets them go. The bytes are
// JavaScriptCore's own buffer, freed by its own allocator: GLib's g_bytes_unref_to_data would
// copy them rather than hand them over, so they are read in place instead. The reference is
// the shell's only one, so the buffer wiped is the buffer freed.
class ConvertedBytes {
 public:
  explicit ConvertedBytes(GBytes* bytes) : bytes_(bytes) {}
  ConvertedBytes(const ConvertedBytes&) = delete;
  ConvertedBytes& operator=(const ConvertedBytes&) = delete;
  ~ConvertedBytes() {
    const std::string_view text = view();
    if (!text.empty()) crypto::secure_wipe(const_cast<char*>(text.data()), text.size());
    g_bytes_unref(bytes_);
  }

  std::string_view view() const {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
    return data == nullptr ? std::string_view() : std::string_view(data, size);
  }

 private:
  GBytes* bytes_;
};

// The UTF-16 code units that UTF-8 text stands for: one per sequence, two for a four-byte one.
std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Whether the text is all of the string: the conversion gives no sign when it stops early, so
// the string's own length is compared with the text's.
bool is_whole(JSCValue* message, std::string_view text) {
  JSCValue* length = jsc_value_object_get_property(message, "length");
  const bool whole =
      jsc_value_is_number(length) && jsc_value_to_double(length) == static_cast<double>(utf16_length(text));
  g_object_unref(length);
  return whole;
}

}  // namespace

std::optional<crypto::SecretVector<char>> take_page_message(JSCValue* message) {
  GBytes* bytes = jsc_value_to_string_as_bytes(message);
  if (bytes == nullptr) return std::nullopt;
  const ConvertedBytes converted(bytes);
  const std::string_view text = converted.view();
  if (!is_whole(message, text)) return std::nullopt;
  return crypto::SecretVector<char>(std::span<const char>(text.data(), text.size()));
}

}  // namespace korvel::shell
