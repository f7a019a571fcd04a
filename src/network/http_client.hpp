#pragma once
// The one HTTPS client of the process, on libcurl. Every request carries "X-Client-Type:
// KorvelApp". Certificates are always verified (against the system's CA bundle); the system's
// proxy variables apply; there is no total time-out, but a transfer that moves less than one
// byte a second for 300 seconds is aborted, and TCP keep-alive is on.
//
// Redirects are followed by the client itself, up to 10: a GET follows 301, 302, 303, 307 and
// 308, a POST only 307 and 308 (with its method and body), so a submission is never turned
// into a GET. A redirect goes only to http or https, never from https to http, and the
// "Authorization" header goes only to the origin of the request's own URL.
//
// Calls block the calling thread until the answer (and, where asked, its body) is in; any
// number of threads may call at once.
#include <cstdint>
#include <optional>
#include <string>

#include "crypto/support/expected.hpp"
#include "src/errors/http_error.hpp"
#include "src/network/url.hpp"

namespace korvel::network {

enum class HttpMethod { get, post };

struct HttpRequest {
  HttpMethod method;
  Url url;
  // The "Authorization" value, sent unchanged; a value with a control character other than
  // tab is refused before anything is sent.
  std::string authorization;
  // POST only: sent with "Content-Type: application/json".
  std::string json_body;
  // Whether the final answer's body is wanted; it is never read when the status is 400 to 599.
  bool read_body = false;
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string reason;  // the answer's own reason phrase, raw bytes; empty when it had none
  std::string url;     // the URL that gave this answer, after any redirects, user information redacted
  std::optional<std::string> content_type;
  std::string body;
};

class HttpClient {
 public:
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The status is not judged here: every final answer is a response.
  Expected<HttpResponse, HttpError> send(const HttpRequest& request) const;

  struct Shared;  // libcurl's share handle and the idle easy handles (http_client.cpp)

 private:
  friend HttpClient& http_client();
  HttpClient();
  Shared* shared_;  // lives as long as the process
};

// The process-wide client, built on the first call; a caller that arrives while it is built
// waits. If it cannot be built, every request fails with "Failed to build HTTP client".
HttpClient& http_client();

}  // namespace korvel::network
