/*
 * Wipes memory through OPENSSL_cleanse and makes no call for an empty range.
 */
#include "crypto/support/secret.hpp"

#include <openssl/crypto.h>

namespace korvel::crypto {

void secure_wipe(void* data, std::size_t size) noexcept {
  if (size > 0) OPENSSL_cleanse(data, size);
}

}  // namespace korvel::crypto
