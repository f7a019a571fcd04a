#pragma once
// Events to the front end as the back end's tasks see them: a name and a JSON payload. The
// application's shell provides the implementation (its one ordered channel to the page);
// tests record the events.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crypto/support/error.hpp"

namespace korvel {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Sends the event to the page's listeners. Empty when it was sent, else the shell's error.
  // May be called from any thread.
  virtual std::optional<ChainedError> emit(std::string_view name, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace korvel
