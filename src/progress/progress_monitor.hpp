#pragma once
// The monitor of a running task: while the worker computes, the task looks at the shared
// counter right away and then after each wait of one second for the worker's result, and
// emits "progress_update" when the position or the message has changed since the last
// snapshot. The first snapshot is never emitted, a change of length or eta alone emits
// nothing, and no final look is taken once the result is in.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "src/progress/event_sink.hpp"
#include "src/log/log.hpp"
#include "src/progress/progress_payload.hpp"
#include "src/progress/result_channel.hpp"
#include "crypto/support/progress_handle.hpp"

namespace korvel::progress {

class ProgressMonitor {
 public:
  // Takes the first snapshot.
  ProgressMonitor(EventSink& events, log::Logger& logger, std::uint64_t id, std::string_view task_type,
                  const ProgressCounter& counter);

  // One look: emits on a change of position or message (a failed emission is logged at Warn,
  // target "app_lib::progress", and not retried), else logs the skip at Debug.
  void check();

 private:
  EventSink& events_;
  log::Logger& logger_;
  std::uint64_t id_;
  std::string task_type_;
  const ProgressCounter& counter_;
  ProgressPayload previous_;
};

// Runs the monitor until `results` yields the worker's value (returned) or closes without one
// (empty). `Receiver` is a ResultReceiver<T> or anything with its value_type and wait_for.
template <class Receiver>
std::optional<typename Receiver::value_type> track_progress(EventSink& events, log::Logger& logger, std::uint64_t id,
                                                            std::string_view task_type, const ProgressCounter& counter,
                                                            Receiver& results) {
  ProgressMonitor monitor(events, logger, id, task_type, counter);
  while (true) {
    monitor.check();
    auto received = results.wait_for(std::chrono::seconds(1));
    if (received.index() == 0) return std::move(std::get<0>(received));
    if (std::holds_alternative<ChannelClosed>(received)) return std::nullopt;
  }
}

}  // namespace korvel::progress
