/*
 * Publishes a phase's start and its completion by changing one private counter and sending a
 * snapshot of it each time.
 */
#include "src/progress/phase_events.hpp"

#include "src/progress/progress_payload.hpp"

namespace korvel::progress {

PhaseEvents::PhaseEvents(EventSink& events, std::uint64_t id, std::string_view task_type,
                         std::string_view phase_message)
    : events_(events), id_(id), task_type_(task_type) {
  // Length and position are both set before the snapshot, because without a length position 1
  // would be capped to 0.
  counter_.set_message(std::string(phase_message));
  counter_.set_length(1);
  counter_.set_position(1);
  emit();
}

void PhaseEvents::complete() {
  counter_.finish_with_message(std::string(task_complete));
  emit();
}

void PhaseEvents::emit() { (void)events_.emit(progress_event, nlohmann::ordered_json(progress_payload(id_, task_type_, counter_))); }

}  // namespace korvel::progress
