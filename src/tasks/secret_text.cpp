/*
 * Overwrites a held key text before letting go of its storage.
 */
#include "src/tasks/secret_text.hpp"

#include "crypto/support/secret.hpp"

namespace korvel::tasks {

void SecretText::wipe() noexcept {
  if (text_) crypto::secure_wipe(text_->data(), text_->size());
  text_.reset();
}

}  // namespace korvel::tasks
