/*
 * Builds the JSON messages that go to the page, parses those that come from it, and wraps outgoing
 * ones in a script. parse_page_call reads the whole text, requires an id, and then moves the
 * arguments out before it wipes what is left of the message.
 */
#include "src/bridge/bridge_channel.hpp"

#include "src/bridge/page_json.hpp"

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

namespace {

// A call's id: a JSON integer from 0 to 2^64 - 1 ("-0" among them, the integer 0).
std::optional<std::uint64_t> call_id(const Json& message) {
  auto id = message.find("id");
  if (id == message.end()) return std::nullopt;
  if (id->is_number_unsigned()) return id->get<std::uint64_t>();
  // The parser stores "-0" as a signed 0; other signed values in parsed text are negative and give
  // no id.
  if (id->is_number_integer() && id->get<std::int64_t>() == 0) return 0;
  return std::nullopt;
}

}  // namespace

std::optional<PageCall> parse_page_call(std::string_view text, std::string window_label) {
  std::size_t lone_surrogates = 0;
  Json message = parse_page_json_text(text, lone_surrogates);
  if (message.is_discarded()) return std::nullopt;
  const auto id = message.is_object() ? call_id(message) : std::nullopt;
  if (!id) {
    // A refused message may be nested very deeply, so it is taken apart by wipe before its
    // destructor runs.
    wipe(message);
    return std::nullopt;
  }
  PageCall call;
  call.id = *id;
  call.lone_surrogates = lone_surrogates;
  call.request.window_label = std::move(window_label);
  if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
    call.request.command = cmd->get<std::string>();
  }
  // Moved before the wipe, which would otherwise clear the arguments too. Without this member they
  // stay null.
  if (auto args = message.find("args"); args != message.end()) call.request.args = std::move(*args);
  wipe(message);
  return call;
}

std::string delivery_script(const Json& messages) {
  return "window.__korvelBridge&&window.__korvelBridge.receive(" +
         messages.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

}  // namespace korvel::app
