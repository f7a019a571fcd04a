/*
 * Compares a fresh snapshot of the counter with the one from the look before, and sends it only
 * when they differ.
 */
#include "src/progress/progress_monitor.hpp"

namespace korvel::progress {

ProgressMonitor::ProgressMonitor(EventSink& events, log::Logger& logger, std::uint64_t id, std::string_view task_type,
                                 const ProgressCounter& counter)
    : events_(events),
      logger_(logger),
      id_(id),
      task_type_(task_type),
      counter_(counter),
      previous_(progress_payload(id, task_type, counter)) {}

void ProgressMonitor::check() {
  ProgressPayload current = progress_payload(id_, task_type_, counter_);
  if (current.position == previous_.position && current.message == previous_.message) {
    logger_.log(log::Level::Debug, "app_lib::progress",
                "Skipped update for " + task_type_ + "#" + std::to_string(id_) + " due to no change in progress");
    return;
  }
  if (const auto error = events_.emit(progress_event, nlohmann::ordered_json(current))) {
    logger_.log(log::Level::Warn, "app_lib::progress", "progress_update failed: " + error->to_string());
  }
  // Replaced even after a failed emission, so the next look stays quiet until something moves
  // again. The move comes last because the comparison and the JSON both read current.
  previous_ = std::move(current);
}

}  // namespace korvel::progress
