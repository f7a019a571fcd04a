/*
 * Builds the errors of HTTP calls and renders them as one line of text. Each factory picks a kind
 * and goes through the private constructor, which escapes the URL and the cause once; status()
 * then adds the code and reason. to_string() joins these prepared fields as they are, so a new
 * text field must be escaped where it is stored.
 */
#include "src/errors/http_error.hpp"

#include <utility>

#include "src/errors/text_safety.hpp"

namespace korvel {

HttpError::HttpError(Kind kind, std::optional<std::string_view> url, std::string cause)
    : kind_(kind), cause_(escape_to_utf8(cause)) {
  if (url) url_ = escape_to_utf8(*url);
}

HttpError HttpError::client_unavailable() { return HttpError(Kind::ClientUnavailable, std::nullopt, {}); }
HttpError HttpError::builder() { return HttpError(Kind::Builder, std::nullopt, {}); }
HttpError HttpError::builder(std::string_view url) { return HttpError(Kind::Builder, url, {}); }
HttpError HttpError::request(std::string_view url, std::string cause) {
  return HttpError(Kind::Request, url, std::move(cause));
}
HttpError HttpError::redirect(std::string_view url, std::string cause) {
  return HttpError(Kind::Redirect, url, std::move(cause));
}
HttpError HttpError::decode(std::string cause) { return HttpError(Kind::Decode, std::nullopt, std::move(cause)); }

HttpError HttpError::status(std::uint16_t code, std::string_view reason, std::string_view url) {
  HttpError error(Kind::Status, url, {});
  error.status_ = code;
  // An answer without a reason phrase gets the registered one, so 404 with an empty reason reads
  // "HTTP status client error (404 Not Found)".
  error.reason_ = reason.empty() ? std::string(standard_reason(code)) : escape_to_utf8(reason);
  return error;
}

std::string HttpError::to_string() const {
  std::string out;
  switch (kind_) {
    case Kind::ClientUnavailable: out = "Failed to build HTTP client"; break;
    case Kind::Builder: out = "builder error"; break;
    case Kind::Request: out = "error sending request"; break;
    case Kind::Redirect: out = "error following redirect"; break;
    case Kind::Decode: out = "error decoding response body"; break;
    case Kind::Status: {
      // status() sets the code for this kind, so the 0 only keeps the read defined. A code outside
      // 400 to 599, such as 304, takes the "unexpected" phrase.
      const std::uint16_t code = status_.value_or(0);
      if (code >= 400 && code <= 499) {
        out = "HTTP status client error";
      } else if (code >= 500 && code <= 599) {
        out = "HTTP status server error";
      } else {
        out = "unexpected HTTP status";
      }
      out += " (" + std::to_string(code) + " " + reason_ + ")";
      break;
    }
  }
  if (url_) out += " for url (" + *url_ + ")";
  return out;
}

}  // namespace korvel
