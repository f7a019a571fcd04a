/*
 * Turns the outcome of a command into its reply and announces its progress. The step a command had
 * reached when an exception escaped selects the error code and the log text. Exceptions from
 * logging or from announcing are swallowed, so they cannot change the answer.
 */
#include "src/tasks/command_steps.hpp"

#include <string>

namespace korvel::tasks {
namespace {

std::string_view step_name(Step step) {
  switch (step) {
    case Step::fetch: return "fetching the board";
    case Step::compute: return "computing";
    case Step::sign: return "signing";
    case Step::submit: return "submitting";
    case Step::finish: return "finishing";
  }
  return "running";
}

// Only the compute and submit codes vary by command; the rest are fixed here.
FrontendErrorCode code_of(const StepCodes& codes, Step step) {
  switch (step) {
    case Step::fetch: return FrontendErrorCode::fetch_board_failed_to_send;
    case Step::compute: return codes.compute;
    case Step::sign: return FrontendErrorCode::general_error;
    case Step::submit:
    case Step::finish: return codes.submit;
  }
  return FrontendErrorCode::general_error;
}

std::string text_of(std::exception_ptr escaped) {
  try {
    // Rethrowing a null exception_ptr is undefined, so an empty one falls through to the general
    // text, as do exceptions not derived from std::exception.
    if (escaped) std::rethrow_exception(escaped);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
  }
  return "the command failed unexpectedly";
}

}  // namespace

void answer(const app::Reply& reply, const std::optional<FrontendError>& failure) {
  if (!failure) {
    reply.resolve(nullptr);
    return;
  }
  app::Json json;
  to_json(json, *failure);
  reply.reject(std::move(json));
}

void answer_unexpected(const app::Reply& reply, log::Logger& logger, const StepCodes& codes, Step step,
                       std::exception_ptr escaped) {
  // An exception while finishing still counts as success and is not logged.
  if (step == Step::finish) {
    reply.resolve(nullptr);
    return;
  }
  try {
    // Building the text can throw as well, so it stays inside the try. A compute failure logs the
    // command's name, then "failed unexpectedly while computing".
    logger.log(log::Level::Error, "app_lib::tasks",
               std::string(codes.command) + " failed unexpectedly while " + std::string(step_name(step)));
  } catch (...) {
    // The answer matters more than the log line.
  }
  answer(reply, FrontendError{code_of(codes, step), text_of(escaped)});
}

std::optional<progress::PhaseEvents> announce_phase(EventSink& events, std::uint64_t id, std::string_view task_type,
                                                    std::string_view phase_message) noexcept {
  try {
    // Constructs the events inside the optional; if that throws, the caller gets an empty one,
    // which announce_completion accepts.
    return std::optional<progress::PhaseEvents>(std::in_place, events, id, task_type, phase_message);
  } catch (...) {
    return std::nullopt;
  }
}

void announce_completion(std::optional<progress::PhaseEvents>& phase) noexcept {
  try {
    if (phase) phase->complete();
  } catch (...) {
    // Announcing is not part of the result.
  }
}

}  // namespace korvel::tasks
