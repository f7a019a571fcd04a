#pragma once
// One call of the command bridge: the command's name, its JSON arguments and the calling
// window, and the Reply through which it is answered.
//
// A Reply answers its call exactly once: the first resolve or reject is delivered, later ones
// are ignored, and a call whose last Reply copy goes away unanswered (a task that ended
// abnormally, a job that was never run) is rejected with a fixed text. So every path out of a
// command answers the page, and none answers twice.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace korvel::app {

using Json = nlohmann::ordered_json;

struct CallRequest {
  std::string command;
  Json args;  // an object, or null when the page sent none
  std::string window_label;

  CallRequest() = default;
  CallRequest(std::string command, Json args, std::string window_label);
  CallRequest(CallRequest&&) noexcept = default;
  CallRequest& operator=(CallRequest&&) noexcept = default;
  CallRequest(const CallRequest&) = delete;
  CallRequest& operator=(const CallRequest&) = delete;
  // Arguments may carry keys: their texts are wiped when the call is dropped.
  ~CallRequest();
};

// Where an answer goes: the page's channel, the headless runner's output, a test.
class ReplyTarget {
 public:
  virtual ~ReplyTarget() = default;
  virtual void deliver(bool ok, Json value) = 0;
};

inline constexpr const char* unanswered_call_text = "the command ended without an answer";

class Reply {
 public:
  explicit Reply(std::shared_ptr<ReplyTarget> target);

  void resolve(Json value) const { answer(true, std::move(value)); }
  void reject(Json value) const { answer(false, std::move(value)); }
  bool answered() const;

 private:
  struct State;
  void answer(bool ok, Json value) const;
  std::shared_ptr<State> state_;
};

// Overwrites every string held in the value (object keys stay), then leaves it null.
void wipe(Json& value);

}  // namespace korvel::app
