#include "src/tasks/secret_text.hpp"

#include <cstring>

namespace korvel::tasks {

void SecretText::wipe() noexcept {
  if (text_) explicit_bzero(text_->data(), text_->size());
  text_.reset();
}

}  // namespace korvel::tasks
