#pragma once
// The failure of a command's worker phase.
#include <exception>
#include <optional>
#include <string>

#include "crypto/support/error.hpp"

namespace korvel {

class TaskError {
 public:
  enum class Kind { PermitUnavailable, NoResult, TaskFailed, JoinFailed };

  static TaskError permit_unavailable() { return TaskError(Kind::PermitUnavailable, std::nullopt); }
  static TaskError no_result() { return TaskError(Kind::NoResult, std::nullopt); }
  // The worker routine returned this error.
  static TaskError task_failed(ChainedError error) { return TaskError(Kind::TaskFailed, std::move(error)); }
  // The worker thread ended by this escaped exception.
  static TaskError join_failed(std::exception_ptr escaped) { return TaskError(Kind::JoinFailed, panic_error(escaped)); }

  Kind kind() const { return kind_; }
  std::string to_string() const;

  // The text of an exception that escaped a worker: the message of a std::exception or of a
  // thrown text, else "worker thread panicked (non-string payload)"; no cause.
  static ChainedError panic_error(std::exception_ptr escaped);

 private:
  TaskError(Kind kind, std::optional<ChainedError> cause) : kind_(kind), cause_(std::move(cause)) {}

  Kind kind_;
  std::optional<ChainedError> cause_;
};

}  // namespace korvel
