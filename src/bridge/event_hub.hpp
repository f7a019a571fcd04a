#pragma once
// The page's event listeners as the back end knows them (the event plug-in's listen and
// unlisten), and the emitter that sends an event to the page while someone listens to it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "src/bridge/bridge_channel.hpp"
#include "src/progress/event_sink.hpp"

namespace korvel::app {

// Letters, digits, "-", "/", ":" and "_"; not empty.
bool is_valid_event_name(std::string_view name);

class EventHub final : public EventSink {
 public:
  explicit EventHub(std::shared_ptr<BridgeChannel> channel) : channel_(std::move(channel)) {}

  // A new listener id for the event.
  std::uint32_t listen(const std::string& event);
  // False when the id did not listen to the event.
  bool unlisten(const std::string& event, std::uint32_t id);
  // Forgets every listener (the page was loaded anew).
  void clear();

  std::optional<ChainedError> emit(std::string_view event, const Json& payload) override;

 private:
  std::shared_ptr<BridgeChannel> channel_;
  std::mutex mutex_;
  std::uint32_t next_id_ = 1;
  std::map<std::string, std::set<std::uint32_t>, std::less<>> listeners_;
};

}  // namespace korvel::app
