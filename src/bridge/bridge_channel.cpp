#include "src/bridge/bridge_channel.hpp"

#include "src/bridge/json_text.hpp"

namespace korvel::app {

Json reply_message(std::uint64_t id, bool ok, Json value) {
  Json message = Json::object();
  message["kind"] = "reply";
  message["id"] = id;
  message["ok"] = ok;
  message["value"] = std::move(value);
  return message;
}

Json event_message(std::string_view event, Json payload) {
  Json message = Json::object();
  message["kind"] = "event";
  message["event"] = std::string(event);
  message["payload"] = std::move(payload);
  return message;
}

std::optional<PageCall> parse_page_call(std::string_view text, std::string window_label) {
  Json message = parse_json_text(text);
  if (message.is_discarded() || !message.is_object()) return std::nullopt;
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_unsigned()) return std::nullopt;
  PageCall call;
  call.id = id->get<std::uint64_t>();
  call.request.window_label = std::move(window_label);
  if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
    call.request.command = cmd->get<std::string>();
  }
  if (auto args = message.find("args"); args != message.end()) call.request.args = std::move(*args);
  wipe(message);
  return call;
}

std::string delivery_script(const Json& messages) {
  return "window.__korvelBridge&&window.__korvelBridge.receive(" +
         messages.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

}  // namespace korvel::app
