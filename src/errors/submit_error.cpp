/*
 * Gives a submit failure its text by forwarding to whichever cause the variant holds.
 */
#include "src/errors/client_errors.hpp"

namespace korvel {

std::string SubmitError::to_string() const {
  if (const auto* url_error = std::get_if<UrlError>(&cause_)) return std::string(url_error_text(*url_error));
  return std::get<HttpError>(cause_).to_string();
}

}  // namespace korvel
