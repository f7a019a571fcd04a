#pragma once
// The error of the HTTPS client: a kind, and for most kinds the URL of the request it
// concerns. Its text is one line: the kind's phrase, then " for url (URL)" when a URL is
// carried. The URL comes with its user information already redacted, by the network layer
// where it parsed the URL; it and the reason phrase are stored with their bytes escaped, so the
// text is always valid UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

class HttpError {
 public:
  enum class Kind {
    ClientUnavailable,  // the process-wide client could not be built
    Builder,            // refused before sending: bad URL, header value or body
    Request,            // sending failed or no answer arrived
    Redirect,           // bad redirect target or too many redirects
    Status,             // the final answer's status is a failure
    Decode,             // the answer's body could not be read to its end
  };

  static HttpError client_unavailable();
  static HttpError builder();
  static HttpError builder(std::string_view url);
  static HttpError request(std::string_view url, std::string cause);
  static HttpError redirect(std::string_view url, std::string cause);
  // `reason` is the answer's own reason phrase, raw bytes; empty when it had none.
  static HttpError status(std::uint16_t code, std::string_view reason, std::string_view url);
  static HttpError decode(std::string cause);

  Kind kind() const { return kind_; }
  std::optional<std::uint16_t> status_code() const { return status_; }
  const std::optional<std::string>& url() const { return url_; }
  // What went wrong underneath (the transfer library's message), for diagnostics only:
  // never part of the text.
  const std::string& cause() const { return cause_; }

  std::string to_string() const;

 private:
  HttpError(Kind kind, std::optional<std::string_view> url, std::string cause);

  Kind kind_;
  std::optional<std::string> url_;
  std::optional<std::uint16_t> status_;
  std::string reason_;
  std::string cause_;
};

// The registered reason phrase of a status code, or "<unknown status code>".
std::string_view standard_reason(std::uint16_t code);

}  // namespace korvel
