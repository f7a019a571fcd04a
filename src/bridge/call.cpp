#include "src/bridge/call.hpp"

#include <atomic>
#include <vector>

#include "crypto/support/secret.hpp"

namespace korvel::app {

CallRequest::CallRequest(std::string command_, Json args_, std::string window_label_)
    : command(std::move(command_)), args(std::move(args_)), window_label(std::move(window_label_)) {}

CallRequest::~CallRequest() { wipe(args); }

struct Reply::State {
  explicit State(std::shared_ptr<ReplyTarget> t) : target(std::move(t)) {}
  ~State() {
    if (!answered.exchange(true) && target) target->deliver(false, Json(unanswered_call_text));
  }
  std::shared_ptr<ReplyTarget> target;
  std::atomic<bool> answered{false};
};

Reply::Reply(std::shared_ptr<ReplyTarget> target) : state_(std::make_shared<State>(std::move(target))) {}

bool Reply::answered() const { return state_->answered.load(); }

void Reply::answer(bool ok, Json value) const {
  if (state_->answered.exchange(true)) return;
  if (state_->target) state_->target->deliver(ok, std::move(value));
}

// A page may send values nested arbitrarily deep: the walk keeps its own stack, so the
// depth of a value never reaches the thread's.
void wipe(Json& value) {
  std::vector<Json*> pending{&value};
  while (!pending.empty()) {
    Json* current = pending.back();
    pending.pop_back();
    if (current->is_string()) {
      auto& text = current->get_ref<std::string&>();
      crypto::secure_wipe(text.data(), text.size());
    } else if (current->is_structured()) {
      for (auto& member : *current) pending.push_back(&member);
    }
  }
  value = nullptr;  // the JSON library releases nested values without recursion
}

}  // namespace korvel::app
