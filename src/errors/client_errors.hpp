#pragma once
// The failures of the board fetch and of one result submission.
#include <string>
#include <variant>

#include "src/errors/http_error.hpp"
#include "src/errors/url_error.hpp"

namespace korvel {

struct FetchBoardError {
  enum class Kind {
    FailedToSend,  // not built, not sent, or no answer
    BadStatus,     // the answer's status is 400 to 599
    FailedToRead,  // the body could not be read to its end
  };
  Kind kind;
  HttpError error;
};

class SubmitError {
 public:
  enum class Kind {
    BadUrl,         // the orchestrator address is no absolute URL
    RequestFailed,  // not built, not sent, or no answer
    BadResponse,    // the answer's status is a failure
  };

  static SubmitError bad_url(UrlError error) { return SubmitError(Kind::BadUrl, error); }
  static SubmitError request_failed(HttpError error) { return SubmitError(Kind::RequestFailed, std::move(error)); }
  static SubmitError bad_response(HttpError error) { return SubmitError(Kind::BadResponse, std::move(error)); }

  Kind kind() const { return kind_; }
  // The URL parser's text for BadUrl, else the HTTP client error's text.
  std::string to_string() const;

 private:
  SubmitError(Kind kind, std::variant<UrlError, HttpError> cause) : kind_(kind), cause_(std::move(cause)) {}

  Kind kind_;
  std::variant<UrlError, HttpError> cause_;
};

}  // namespace korvel
