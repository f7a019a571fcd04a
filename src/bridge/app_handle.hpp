#pragma once
// The application handle that the bridge hands to commands: how to reach the page (events),
// where the application's folders are, and the process-wide log.
#include <memory>

#include "src/bridge/paths.hpp"
#include "src/log/log.hpp"
#include "src/progress/event_sink.hpp"

namespace korvel::app {

struct AppHandle {
  std::shared_ptr<EventSink> events;
  std::shared_ptr<const PathResolver> paths;
  std::shared_ptr<log::Logger> logger;
};

}  // namespace korvel::app
