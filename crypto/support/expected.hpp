/*
 * Holds either a value or an error in one variant, whose index decides which of the two is
 * present. Value access runs through one checked accessor and error access makes the opposite
 * check, so asking for the absent side throws InternalFault. Callers test ok() first when both
 * outcomes are possible.
 */
#pragma once
// Expected<T, E>: a value or an error of the type the operation chooses (ChainedError in
// Result<T>, FetchBoardError, UrlError ...).
#include <utility>
#include <variant>

#include "crypto/support/error.hpp"

namespace korvel {

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Expected(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked(); }
  // The cast lets const access share the check in checked(), which modifies nothing, so it is
  // valid even on an object declared const.
  const T& value() const& { return const_cast<Expected*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }
  T* operator->() { return &checked(); }
  const T* operator->() const { return &const_cast<Expected*>(this)->checked(); }
  T& operator*() { return checked(); }
  const T& operator*() const { return const_cast<Expected*>(this)->checked(); }

  const E& error() const& {
    require(!ok(), "Expected holds a value, not an error");
    return std::get<1>(v_);
  }
  E&& error() && {
    require(!ok(), "Expected holds a value, not an error");
    return std::get<1>(std::move(v_));
  }

 private:
  T& checked() {
    require(ok(), "Expected holds an error, not a value");
    return std::get<0>(v_);
  }
  std::variant<T, E> v_;
};

}  // namespace korvel
