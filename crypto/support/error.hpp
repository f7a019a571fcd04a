#pragma once
// Errors of the library and of the application.
//
// ChainedError: a failure on input. A fixed message and, optionally, the error that caused it;
// its one-line form is "message: cause: cause...".
// InternalFault: a broken invariant (a hash that finds nothing in 10,000 tries, an index out
// of range). The worker turns it into a failed computation; it never means bad input.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace korvel {

class ChainedError {
 public:
  explicit ChainedError(std::string message) : message_(std::move(message)) {}
  ChainedError(std::string message, ChainedError cause)
      : message_(std::move(message)), cause_(std::make_shared<ChainedError>(std::move(cause))) {}

  const std::string& message() const { return message_; }
  const ChainedError* cause() const { return cause_.get(); }

  // The message, then each cause after a colon and a blank.
  std::string to_string() const {
    std::string out = message_;
    for (const ChainedError* c = cause(); c != nullptr; c = c->cause()) {
      out += ": ";
      out += c->message_;
    }
    return out;
  }

  // Puts context in front: the result's cause is this error.
  ChainedError context(std::string message) const& { return ChainedError(std::move(message), *this); }

 private:
  std::string message_;
  std::shared_ptr<const ChainedError> cause_;
};

class InternalFault : public std::logic_error {
 public:
  explicit InternalFault(const std::string& what) : std::logic_error(what) {}
};

// Raises the internal fault unless the condition holds.
inline void require(bool condition, const char* what) {
  if (!condition) throw InternalFault(what);
}

}  // namespace korvel
