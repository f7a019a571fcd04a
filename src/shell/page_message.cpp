#include "src/shell/page_message.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "src/log/log.hpp"

namespace korvel::shell {
namespace {

constexpr const char* log_target = "app_lib::shell";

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

// A command's name as the log may show it: the names of commands are short words of ASCII
// letters, digits and "_:|-"; any other text of the page stays out of the log.
std::string command_for_log(std::string_view name) {
  const bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return g_ascii_isalnum(c) || std::string_view("_:|-").find(c) != std::string_view::npos;
  });
  return plain ? "`" + std::string(name) + "`" : "a command whose name is not shown";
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

void receive_page_message(JSCValue* message, std::string window_label, const app::CommandRouter& router,
                          const std::shared_ptr<app::BridgeChannel>& channel) {
  // The page's bridge writes its calls with JSON.stringify, which escapes a lone surrogate: a
  // text with a raw one is no call of the bridge, and what converts of it may look like one.
  auto text = take_page_message(message);
  if (!text) {
    log::warn(log_target, "a bridge message that does not convert whole to UTF-8 was ignored");
    return;
  }
  auto call = app::parse_page_call(std::string_view(text->data(), text->size()), std::move(window_label));
  text.reset();  // wiped before the call runs: the call holds what it needs
  if (!call) {
    log::warn(log_target, "a bridge message without a call id was ignored");
    return;
  }
  if (call->lone_surrogates > 0) {
    const bool one = call->lone_surrogates == 1;
    log::warn(log_target, std::to_string(call->lone_surrogates) + (one ? " lone surrogate" : " lone surrogates") +
                              " in a call of " + command_for_log(call->request.command) + (one ? " was" : " were") +
                              " read as U+FFFD");
  }
  app::Reply reply(std::make_shared<app::ChannelReply>(channel, call->id));
  router.dispatch(std::move(call->request), std::move(reply));
}

}  // namespace korvel::shell
