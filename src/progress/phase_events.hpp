#pragma once
// The events around a task's submission: the phase event before it (length 1, position 1, the
// phase's message) and "task_complete" after it succeeded. They use a counter of their own,
// not the worker's. A failed emission is dropped without a trace: the submission matters
// more than its announcement.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/progress/event_sink.hpp"
#include "crypto/support/progress_handle.hpp"

namespace korvel::progress {

class PhaseEvents {
 public:
  // Emits the phase event ("submitting_result", "delivering_cryptograms").
  PhaseEvents(EventSink& events, std::uint64_t id, std::string_view task_type, std::string_view phase_message);

  // Finishes the phase with "task_complete" and emits it.
  void complete();

 private:
  void emit();

  EventSink& events_;
  std::uint64_t id_;
  std::string task_type_;
  ProgressCounter counter_;
};

}  // namespace korvel::progress
