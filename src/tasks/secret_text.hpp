#pragma once
// A key text as a command received it, owned by one holder and overwritten when it is
// released. Move-only; a moved-from text is empty.
#include <span>
#include <string_view>

#include "crypto/support/secret.hpp"

namespace korvel::tasks {

class SecretText {
 public:
  explicit SecretText(std::string_view text) : bytes_(std::span<const char>(text.data(), text.size())) {}

  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }

 private:
  crypto::SecretVector<char> bytes_;
};

}  // namespace korvel::tasks
