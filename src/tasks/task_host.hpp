#pragma once
// What a task command uses of the application handle: where its events go and where it logs.
// A handle without an event channel drops the events; one without a logger uses the
// process-wide log.
#include <memory>

#include "src/bridge/app_handle.hpp"
#include "src/progress/event_sink.hpp"
#include "src/log/log.hpp"

namespace korvel::tasks {

class TaskHost {
 public:
  explicit TaskHost(const app::AppHandle& app);
  EventSink& events() const { return *events_; }
  log::Logger& logger() const { return *logger_; }

 private:
  std::shared_ptr<EventSink> events_;
  std::shared_ptr<log::Logger> logger_;
};

}  // namespace korvel::tasks
