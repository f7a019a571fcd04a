#pragma once
// A key text as a command received it, owned by one holder and overwritten when it is
// released. The bytes live in one heap string that is never copied or moved itself, so no
// stray copy survives a move.
#include <memory>
#include <string>
#include <string_view>

namespace korvel::tasks {

class SecretText {
 public:
  explicit SecretText(std::string_view text) : text_(std::make_unique<std::string>(text)) {}
  SecretText(SecretText&&) noexcept = default;
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = std::move(other.text_);
    }
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { wipe(); }

  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }

 private:
  void wipe() noexcept;
  std::unique_ptr<std::string> text_;
};

}  // namespace korvel::tasks
