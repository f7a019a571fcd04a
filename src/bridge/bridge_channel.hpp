#pragma once
// The one ordered channel from the back end to the page. Answers of calls and events travel
// on it as JSON messages, in the order in which they were posted, whatever thread posted them:
//   {"kind": "reply", "id": N, "ok": true|false, "value": ...}
//   {"kind": "event", "event": name, "payload": ...}
// The page side is frontend/src/bridge/; the shell delivers the messages by evaluating
// script on the window's main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "src/bridge/call.hpp"

namespace korvel::app {

class BridgeChannel {
 public:
  virtual ~BridgeChannel() = default;
  // Callable from any thread; never blocks on the page.
  virtual void post(Json message) = 0;
};

Json reply_message(std::uint64_t id, bool ok, Json value);
Json event_message(std::string_view event, Json payload);

// Answers a call by posting its reply message with the call's id.
class ChannelReply final : public ReplyTarget {
 public:
  ChannelReply(std::shared_ptr<BridgeChannel> channel, std::uint64_t id) : channel_(std::move(channel)), id_(id) {}
  void deliver(bool ok, Json value) override { channel_->post(reply_message(id_, ok, std::move(value))); }

 private:
  std::shared_ptr<BridgeChannel> channel_;
  std::uint64_t id_;
};

// A message from the page, {"id": N, "cmd": name, "args": {...}}, as the script message
// handler receives it (JSON text).
struct PageCall {
  std::uint64_t id = 0;
  CallRequest request;
  // The escapes of lone surrogates in the message, each read as U+FFFD.
  std::size_t lone_surrogates = 0;
};

// Nothing for text that is no such message: not JSON as a whole, or without an id (a JSON
// integer from 0 to 2^64 - 1) to answer under. A message with an id is a call, however wrong
// the rest: one without a command name is a call of the empty name, which no command has, and
// its arguments are judged by the command. A lone surrogate's escape reads as U+FFFD
// (parse_page_json_text).
std::optional<PageCall> parse_page_call(std::string_view text, std::string window_label);

// The script that hands messages to the page's bridge: one call of its receiver with the
// messages as a JSON array. Non-ASCII is escaped and ill-formed UTF-8 replaced, so the text is
// always a valid script.
std::string delivery_script(const Json& messages);

}  // namespace korvel::app
