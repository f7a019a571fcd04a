#pragma once
// What the two task commands share around their steps: the answer of a failed step, the
// events around the submission, and the answer when something escapes a step unexpectedly
// (a FrontendError with that step's code, so that every call is answered once).
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include "src/errors/frontend_error.hpp"
#include "src/bridge/call.hpp"
#include "src/progress/event_sink.hpp"
#include "src/log/log.hpp"
#include "src/progress/phase_events.hpp"

namespace korvel::tasks {

enum class Step { fetch, compute, sign, submit, finish };

// The codes of one command's steps that are not fixed by the step alone.
struct StepCodes {
  std::string_view command;  // "mix", "decrypt"
  FrontendErrorCode compute;
  FrontendErrorCode submit;
};

// Answers the call: null for success, else the FrontendError as JSON.
void answer(const app::Reply& reply, const std::optional<FrontendError>& failure);

// Answers for an exception that escaped `step`; after a successful submission the command has
// succeeded whatever happens next. Logs a fixed line, never a value of the call.
void answer_unexpected(const app::Reply& reply, log::Logger& logger, const StepCodes& codes, Step step,
                       std::exception_ptr escaped);

// Runs a command's steps, which move `step` along as they go, and answers the call once: with
// what they return, or for whatever escapes them.
template <class Steps>
void answer_steps(const app::Reply& reply, log::Logger& logger, const StepCodes& codes, Steps&& steps) {
  Step step = Step::fetch;
  try {
    answer(reply, steps(step));
  } catch (...) {
    answer_unexpected(reply, logger, codes, step, std::current_exception());
  }
}

// The phase event before the submission; empty if it could not even be made (the submission
// goes on regardless, unannounced).
std::optional<progress::PhaseEvents> announce_phase(EventSink& events, std::uint64_t id, std::string_view task_type,
                                                    std::string_view phase_message) noexcept;
// "task_complete" after a successful submission; a failure to announce it is dropped.
void announce_completion(std::optional<progress::PhaseEvents>& phase) noexcept;

}  // namespace korvel::tasks
