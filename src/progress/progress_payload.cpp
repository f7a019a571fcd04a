/*
 * Turns one snapshot of a counter into bounded whole numbers and writes them as JSON.
 */
#include "src/progress/progress_payload.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvel::progress {
namespace {

std::uint64_t whole_seconds(std::chrono::duration<double> eta) {
  const double seconds = eta.count();
  if (!(seconds > 0)) return 0;  // also NaN
  // Converting a double of 2^64 or more is undefined. The limit itself rounds up to 2^64 as a
  // double, hence >= and not >; infinity ends here too.
  if (seconds >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(std::floor(seconds));
}

}  // namespace

ProgressPayload progress_payload(std::uint64_t id, std::string_view task_type, const ProgressCounter& counter) {
  ProgressCounter::Snapshot snapshot = counter.snapshot();
  // A missing length becomes 0, which also caps the position at 0.
  const std::uint64_t length = snapshot.length.value_or(0);
  // A library that advances a little past its announced length must not show more than 100 %.
  const std::uint64_t position = std::min(snapshot.position, length);
  const std::uint64_t eta = snapshot.length ? whole_seconds(snapshot.eta) : 0;
  return ProgressPayload{id, std::string(task_type), length, position, eta, std::move(snapshot.message)};
}

void to_json(nlohmann::ordered_json& json, const ProgressPayload& payload) {
  // ordered_json keeps insertion order, so the order of these assignments is the order on the
  // wire.
  json = nlohmann::ordered_json::object();
  json["id"] = payload.id;
  json["taskType"] = payload.task_type;
  json["length"] = payload.length;
  json["position"] = payload.position;
  json["eta"] = payload.eta;
  json["message"] = payload.message;
}

}  // namespace korvel::progress
