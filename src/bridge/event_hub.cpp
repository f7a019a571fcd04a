/*
 * Keeps a set of listener ids for each event name and posts an event only while its name has an
 * entry; one mutex puts registrations, removals and posts in a single order.
 */
#include "src/bridge/event_hub.hpp"

#include <algorithm>
#include <cctype>

namespace korvel::app {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventHub::listen(const std::string& event) {
  std::lock_guard lock(mutex_);
  // One counter serves all events, and clear does not reset it, so an id from before a page load
  // is not handed out again right after it.
  const std::uint32_t id = next_id_++;
  listeners_[event].insert(id);
  return id;
}

bool EventHub::unlisten(const std::string& event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = listeners_.find(event);
  if (it == listeners_.end() || it->second.erase(id) == 0) return false;
  // emit looks only for the name, so an empty set left behind would keep events going to a page
  // without listeners.
  if (it->second.empty()) listeners_.erase(it);
  return true;
}

void EventHub::clear() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

std::optional<ChainedError> EventHub::emit(std::string_view event, const Json& payload) {
  if (!is_valid_event_name(event)) {
    return ChainedError("invalid event name: only letters, digits, '-', '/', ':' and '_' are allowed");
  }
  {
    // Posting under the lock puts the event before the answer of an unlisten that follows it.
    std::lock_guard lock(mutex_);
    if (listeners_.find(event) == listeners_.end()) return std::nullopt;
    channel_->post(event_message(event, payload));
  }
  return std::nullopt;
}

}  // namespace korvel::app
