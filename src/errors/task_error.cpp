/*
 * Renders worker failures as text and turns an escaped exception into a ChainedError.
 * join_failed() stores what panic_error() extracts, and to_string() appends it to the phrase.
 */
#include "src/errors/task_error.hpp"

#include <stdexcept>

namespace korvel {

std::string TaskError::to_string() const {
  switch (kind_) {
    case Kind::PermitUnavailable: return "failed to acquire semaphore permit";
    case Kind::NoResult: return "worker failed to return a result";
    // The factories for this kind and JoinFailed both supply a cause, which makes the dereference
    // valid.
    case Kind::TaskFailed: return "failed to complete task: " + cause_->to_string();
    case Kind::JoinFailed: return "worker thread failed to join: " + cause_->to_string();
  }
  throw InternalFault("TaskError kind out of range");
}

ChainedError TaskError::panic_error(std::exception_ptr escaped) {
  try {
    // Rethrowing a null exception_ptr is undefined, so null skips to the fallback text at the end.
    if (escaped) std::rethrow_exception(escaped);
  } catch (const std::exception& e) {
    return ChainedError(e.what());
  } catch (const std::string& text) {
    return ChainedError(text);
  } catch (const char* text) {
    return ChainedError(text != nullptr ? text : "");
  } catch (...) {
  }
  return ChainedError("worker thread panicked (non-string payload)");
}

}  // namespace korvel
