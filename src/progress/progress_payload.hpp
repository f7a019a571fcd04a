#pragma once
// The "progress_update" event: what the front end learns of a running task, matched to its
// task by id and task type.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crypto/support/progress_handle.hpp"

namespace korvel::progress {

inline constexpr std::string_view progress_event = "progress_update";

// Task types.
inline constexpr std::string_view mixing = "mixing";
inline constexpr std::string_view decrypting = "decrypting";

// Messages of the commands' own phases (the worker and the library set the others).
inline constexpr std::string_view submitting_result = "submitting_result";
inline constexpr std::string_view delivering_cryptograms = "delivering_cryptograms";
inline constexpr std::string_view task_complete = "task_complete";

struct ProgressPayload {
  std::uint64_t id;
  std::string task_type;
  std::uint64_t length;    // 0 while the counter has none
  std::uint64_t position;  // never beyond length
  std::uint64_t eta;       // whole seconds, the fraction dropped
  std::string message;
};

// A snapshot of the counter for the task `id` of `task_type`.
ProgressPayload progress_payload(std::uint64_t id, std::string_view task_type, const ProgressCounter& counter);

// {"id", "taskType", "length", "position", "eta", "message"}, in this order.
void to_json(nlohmann::ordered_json& json, const ProgressPayload& payload);

}  // namespace korvel::progress
