#pragma once
// Result<T>: a value or a ChainedError.
#include <utility>
#include <variant>

#include "support/error.hpp"

namespace korvel {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}                 // NOLINT(google-explicit-constructor)
  Result(ChainedError error) : v_(std::move(error)) {}      // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked(); }
  const T& value() const& { return const_cast<Result*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }
  T* operator->() { return &checked(); }
  const T* operator->() const { return &const_cast<Result*>(this)->checked(); }
  T& operator*() { return checked(); }
  const T& operator*() const { return const_cast<Result*>(this)->checked(); }

  const ChainedError& error() const {
    require(!ok(), "Result holds a value, not an error");
    return std::get<1>(v_);
  }

 private:
  T& checked() {
    require(ok(), "Result holds an error, not a value");
    return std::get<0>(v_);
  }
  std::variant<T, ChainedError> v_;
};

}  // namespace korvel
