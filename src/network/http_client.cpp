/*
 * Sends HTTP requests through libcurl and follows redirects itself, one hop at a time.
 * HttpClient::send borrows an easy handle through a Lease, and perform_hop configures it and runs
 * the transfer, while the header and body callbacks fill a Hop. From that Hop, send either builds
 * the response or checks the Location and goes round again. Concurrent requests share DNS answers,
 * TLS sessions and the pool of idle handles, each behind a mutex. Settings are copied when the
 * client is built, so they must be replaced before the first http_client() call.
 */
#include "src/network/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "src/network/client_settings.hpp"
#include "crypto/support/error.hpp"

namespace korvel::network {
namespace {

// Counts redirects, not requests: ten are followed, so one send makes at most eleven requests, and
// an eleventh redirect is an error.
constexpr int max_redirects = 10;

// The function-local static is constructed on first use, so callers do not depend on the
// initialization order of globals in other source files.
ClientSettings& settings_in_use() {
  static ClientSettings settings;
  return settings;
}

// Set by the HttpClient constructor before it copies the settings, and left set even if the rest
// of the setup fails.
std::atomic<bool> client_built{false};

// Refuses control bytes other than tab, since a CR or LF would end the header line and begin
// another. The cast matters where char is signed: a byte such as 0xC3 would be negative and count
// as a control byte.
bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

// 307 and 308 are followed for a POST too, because the next hop repeats the same method and body.
// A POST answered with 301, 302 or 303 is not followed; that answer goes back to the caller as it
// is.
bool is_followed_redirect(HttpMethod method, std::uint16_t status) {
  if (status == 307 || status == 308) return true;
  return method == HttpMethod::get && (status == 301 || status == 302 || status == 303);
}

bool is_error_status(std::uint16_t status) { return status >= 400 && status <= 599; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// One request and its answer on one connection: what the header and body callbacks learn.
struct Hop {
  // These first three members are the hop's inputs; begin_head carries them over when it resets
  // everything else.
  HttpMethod method;
  bool wants_body;
  std::uint64_t body_limit;

  // Set only at the end of a head with status 200 or above; perform_hop takes false to mean that
  // no answer arrived.
  bool head_complete = false;
  // True only when location holds a value, which send relies on when it dereferences it.
  bool follow = false;
  bool stopped_after_head = false;  // the body was not wanted, so the transfer ended there
  bool body_too_large = false;
  std::uint16_t status = 0;
  std::string reason{};
  std::optional<std::string> content_type{};
  std::optional<std::string> location{};
  std::optional<std::uint64_t> content_length{};
  std::string body{};

  // "HTTP/1.1 404 Not Found" (HTTP/2 has no reason phrase). Each head, interim ones
  // included, starts afresh.
  void begin_head(std::string_view status_line) {
    *this = Hop{method, wants_body, body_limit};
    const std::size_t space = status_line.find(' ');
    if (space == std::string_view::npos) return;
    const std::string_view rest = status_line.substr(space + 1);
    // For "HTTP/1.1 404 Not Found" the rest is "404 Not Found": the first three characters give
    // 404 and the text from index 4 gives the reason. If no number can be read, status stays 0.
    std::from_chars(rest.data(), rest.data() + std::min<std::size_t>(rest.size(), 3), status);
    if (rest.size() > 4) reason = std::string(rest.substr(4));
  }

  // The first occurrence of a header wins; later duplicates are ignored. A line without a colon is
  // skipped.
  void add_header(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trim(line.substr(colon + 1));
    if (equals_ignoring_case(name, "content-type") && !content_type) content_type = std::string(value);
    if (equals_ignoring_case(name, "location") && !location) location = std::string(value);
    if (equals_ignoring_case(name, "content-length") && !content_length) {
      std::uint64_t n = 0;
      // A length that is not a number or overflows 64 bits leaves content_length unset, and the
      // limit is then enforced by on_body alone.
      if (std::from_chars(value.data(), value.data() + value.size(), n).ec == std::errc()) content_length = n;
    }
  }

  // At the blank line after a final head: go on to the body only if it is wanted and fits.
  bool end_head() {
    // An interim 1xx head is not the answer: the transfer goes on, and the next status line resets
    // the hop.
    if (status < 200) return true;
    head_complete = true;
    follow = is_followed_redirect(method, status) && location.has_value();
    // Returning false makes on_header abort the transfer, which curl reports as an error.
    // stopped_after_head records that the stop was intended, so perform_hop still returns the hop,
    // with an empty body.
    if (follow || !wants_body || is_error_status(status)) {
      stopped_after_head = true;
      return false;
    }
    if (content_length && *content_length > body_limit) {
      body_too_large = true;
      return false;
    }
    return true;
  }
};

// curl passes one header line per call, without a terminating NUL. A status line starts a head and
// an empty line ends it; returning anything but n aborts the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  Hop& hop = *static_cast<Hop*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    hop.begin_head(line);
  } else if (line.empty()) {
    if (!hop.end_head()) return 0;
  } else {
    hop.add_header(line);
  }
  return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  Hop& hop = *static_cast<Hop*>(user);
  const std::size_t n = size * count;
  // Catches bodies that declared no length. A body of exactly body_limit bytes passes: with a
  // limit of 10 and 8 held, 2 more bytes fit and 3 stop the transfer.
  if (hop.body.size() + n > hop.body_limit) {
    hop.body_too_large = true;
    return 0;
  }
  hop.body.append(data, n);
  return n;
}

struct UrlHandleCleanup {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleCleanup>;

// The URL as curl will request it. A URL that the standard accepts but curl cannot read (a
// host with characters curl refuses) is not requested.
UrlHandle curl_url_of(const Url& url) {
  // CURLOPT_CURLU only borrows this handle, so the caller must keep it alive until the transfer
  // has ended.
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.href().c_str(), 0) != CURLUE_OK) return nullptr;
  return handle;
}

struct HeaderListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListCleanup>;

bool append_header(HeaderList& list, const std::string& line) {
  // curl copies the line and returns the list's head, which for a non-empty list is the same
  // pointer as before. Ownership is therefore released before the reset, which would otherwise
  // free the list it is storing. On failure the old list is untouched and still owned.
  curl_slist* extended = curl_slist_append(list.get(), line.c_str());
  if (extended == nullptr) return false;
  (void)list.release();
  list.reset(extended);
  return true;
}

// Collects the first failure of a series of curl_easy_setopt calls.
class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <class T>
  void set(CURLoption option, T value) {
    // curl_easy_setopt is variadic, so the argument must already have the type that the option
    // expects; hence 1L rather than 1, and the cast to curl_off_t. Options after a failed one are
    // still applied, but status() keeps the first error.
    const CURLcode rc = curl_easy_setopt(easy_, option, value);
    if (status_ == CURLE_OK) status_ = rc;
  }
  CURLcode status() const { return status_; }

 private:
  CURL* easy_;
  CURLcode status_ = CURLE_OK;
};

}  // namespace

struct HttpClient::Shared {
  ClientSettings settings;
  CURLSH* share = nullptr;
  // One mutex for each kind of shared data, indexed by curl_lock_data. The access mode curl passes
  // is ignored, so readers also exclude one another.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idle_mutex;
  std::vector<CURL*> idle;  // easy handles, each with its cache of open connections
  // True only once every setup step has succeeded; send refuses to work otherwise.
  bool built = false;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Shared*>(self)->locks.at(static_cast<std::size_t>(data)).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Shared*>(self)->locks.at(static_cast<std::size_t>(data)).unlock();
  }
};

namespace {

// An easy handle borrowed from the client's idle ones (or a new one) and given back after
// the request, keeping its connections open for the next.
class Lease {
 public:
  // Takes the handle returned last, whose connections were used most recently. With none idle a
  // new one is made, so the pool grows to the highest number of simultaneous requests. get() is
  // null if curl cannot create a handle.
  explicit Lease(HttpClient::Shared& shared) : shared_(shared) {
    std::lock_guard lock(shared_.idle_mutex);
    if (!shared_.idle.empty()) {
      easy_ = shared_.idle.back();
      shared_.idle.pop_back();
    }
    if (easy_ == nullptr) easy_ = curl_easy_init();
  }
  ~Lease() {
    if (easy_ == nullptr) return;
    // Drops the options that point into the finished request, such as its Hop and error buffer,
    // before another thread can borrow the handle. curl keeps open connections across a reset.
    curl_easy_reset(easy_);
    std::lock_guard lock(shared_.idle_mutex);
    shared_.idle.push_back(easy_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  CURL* get() const { return easy_; }

 private:
  HttpClient::Shared& shared_;
  CURL* easy_ = nullptr;
};

// The headers of one hop: empty when the list cannot be made (out of memory).
HeaderList headers_for(const HttpRequest& request, bool with_authorization) {
  HeaderList headers;
  // "Expect:" keeps curl from waiting for a "100 Continue" that many servers never send.
  bool ok = append_header(headers, "X-Client-Type: KorvelApp") && append_header(headers, "Expect:");
  if (with_authorization) {
    // "Name;" is curl's form for a header with an empty value.
    ok = ok && append_header(headers, request.authorization.empty() ? std::string("Authorization;")
                                                                    : "Authorization: " + request.authorization);
  }
  if (request.method == HttpMethod::post) ok = ok && append_header(headers, "Content-Type: application/json");
  return ok ? std::move(headers) : nullptr;
}

// curl keeps plain pointers to url, headers, hop, error_text and the JSON body, so all of them
// must outlive curl_easy_perform; perform_hop holds the first four as locals. The reset clears
// what the previous hop set on the same handle.
CURLcode configure(CURL* easy, const HttpClient::Shared& shared, const HttpRequest& request, CURLU* url,
                   curl_slist* headers, Hop& hop, char* error_text) {
  curl_easy_reset(easy);
  Options options(easy);
  options.set(CURLOPT_SHARE, shared.share);
  options.set(CURLOPT_CURLU, url);
  options.set(CURLOPT_PATH_AS_IS, 1L);
  options.set(CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to send, which checks each target and decides again whether to pass on the
  // authorization.
  options.set(CURLOPT_FOLLOWLOCATION, 0L);
  options.set(CURLOPT_HTTPHEADER, headers);
  options.set(CURLOPT_HEADERFUNCTION, on_header);
  options.set(CURLOPT_HEADERDATA, &hop);
  options.set(CURLOPT_WRITEFUNCTION, on_body);
  options.set(CURLOPT_WRITEDATA, &hop);
  // Keeps a proxy's answer to CONNECT away from on_header, which would take it for the head of the
  // real answer.
  options.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  options.set(CURLOPT_ERRORBUFFER, error_text);
  // Keeps curl from using signals for its timeouts, which would not suit a process with several
  // threads.
  options.set(CURLOPT_NOSIGNAL, 1L);
  options.set(CURLOPT_TCP_KEEPALIVE, 1L);
  options.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  options.set(CURLOPT_LOW_SPEED_TIME, shared.settings.stall_seconds);
  options.set(CURLOPT_SSL_VERIFYPEER, 1L);
  options.set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (shared.settings.ca_file) options.set(CURLOPT_CAINFO, shared.settings.ca_file->c_str());
  if (request.method == HttpMethod::post) {
    options.set(CURLOPT_POST, 1L);
    options.set(CURLOPT_POSTFIELDS, request.json_body.data());
    // The explicit size lets the body contain NUL bytes; without it curl would measure the body
    // with strlen.
    options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body.size()));
  } else {
    options.set(CURLOPT_HTTPGET, 1L);
  }
  return options.status();
}

struct HopRequest {
  const HttpRequest& request;
  const Url& url;
  bool with_authorization;
  bool first;
};

// One request and its answer's head (and body, where wanted).
Expected<Hop, HttpError> perform_hop(CURL* easy, const HttpClient::Shared& shared, const HopRequest& hop_request) {
  const HttpRequest& request = hop_request.request;
  // Error texts carry the URL without its user information.
  const std::string href = hop_request.url.redacted_href();
  // A failure before anything is sent is blamed on the caller's request on the first hop, and on
  // the redirect on later ones.
  const auto refused = [&](std::string cause) {
    return hop_request.first ? HttpError::builder(href) : HttpError::redirect(href, std::move(cause));
  };
  const UrlHandle url = curl_url_of(hop_request.url);
  if (!url) return refused("libcurl cannot read the URL");
  const HeaderList headers = headers_for(request, hop_request.with_authorization);
  if (!headers) return refused("out of memory for the headers");
  Hop hop{request.method, request.read_body, shared.settings.body_limit};
  std::array<char, CURL_ERROR_SIZE> error_text{};
  if (const CURLcode rc = configure(easy, shared, request, url.get(), headers.get(), hop, error_text.data());
      rc != CURLE_OK) {
    return refused(curl_easy_strerror(rc));
  }

  const CURLcode rc = curl_easy_perform(easy);
  // curl does not fill the buffer for every error, so an empty one falls back to the generic text
  // for the code.
  const std::string cause = error_text[0] != '\0' ? std::string(error_text.data()) : curl_easy_strerror(rc);
  // The order of these checks matters. Exceeding the limit also surfaces as a curl write error, so
  // it is tested first to give the real cause. Without a complete head the request itself failed;
  // with one, an error means that the body broke off, unless on_header ended the transfer on
  // purpose.
  if (hop.body_too_large) return HttpError::decode("the body is larger than " + std::to_string(hop.body_limit) + " bytes");
  if (!hop.head_complete) return HttpError::request(href, cause);
  if (rc != CURLE_OK && !hop.stopped_after_head) return HttpError::decode(cause);
  return hop;
}

}  // namespace

// An early return leaves built false, so a failed setup shows up as client_unavailable from each
// send rather than here.
HttpClient::HttpClient() : shared_(new Shared) {
  client_built = true;
  shared_->settings = settings_in_use();
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
  shared_->share = curl_share_init();
  if (shared_->share == nullptr) return;
  // DNS answers and TLS sessions are shared; connections stay with their easy handle.
  const bool ok = curl_share_setopt(shared_->share, CURLSHOPT_LOCKFUNC, Shared::lock) == CURLSHE_OK &&
                  curl_share_setopt(shared_->share, CURLSHOPT_UNLOCKFUNC, Shared::unlock) == CURLSHE_OK &&
                  curl_share_setopt(shared_->share, CURLSHOPT_USERDATA, shared_) == CURLSHE_OK &&
                  curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
                  curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
  shared_->built = ok;
}

Expected<HttpResponse, HttpError> HttpClient::send(const HttpRequest& request) const {
  if (!shared_->built) return HttpError::client_unavailable();
  const Url& first = request.url;
  if ((first.scheme() != "http" && first.scheme() != "https") || !first.has_host() || first.host().empty())
    return HttpError::builder(first.redacted_href());
  if (!is_valid_header_value(request.authorization)) return HttpError::builder();

  // Held across all hops, so a redirect to the same host can reuse the open connection.
  const Lease easy(*shared_);
  if (easy.get() == nullptr) return HttpError::client_unavailable();
  Url current = first;
  for (int redirects = 0;; ++redirects) {
    // The authorization goes only to hops that share the first URL's origin. It is compared with
    // the first URL, not the previous one, so a chain that leaves and comes back sends it again.
    auto hop = perform_hop(easy.get(), *shared_, {request, current, current.same_origin(first), redirects == 0});
    if (!hop) return std::move(hop).error();
    if (!hop->follow) {
      return HttpResponse{hop->status, std::move(hop->reason), current.redacted_href(), std::move(hop->content_type),
                          std::move(hop->body)};
    }
    // The Location is read against the URL that answered, by the same parser as any URL.
    auto next = resolve_reference(current, *hop->location);
    if (!next) return HttpError::redirect(redacted_url_text(*hop->location), "the Location names no URL");
    if (next->scheme() != "http" && next->scheme() != "https")
      return HttpError::redirect(next->redacted_href(), "a redirect leaves http and https");
    // Only the downgrade is refused; a redirect from http to https is followed.
    if (current.scheme() == "https" && next->scheme() == "http")
      return HttpError::redirect(next->redacted_href(), "a redirect from https to http");
    // Tested after the target checks, so an eleventh redirect to an unusable target reports that
    // problem instead of the count.
    if (redirects == max_redirects) return HttpError::redirect(next->redacted_href(), "too many redirects");
    current = std::move(*next);
  }
}

HttpClient& http_client() {
  // Built once; never destroyed, so requests from threads still running at exit stay valid.
  static HttpClient* const client = new HttpClient();
  return *client;
}

void replace_client_settings(ClientSettings settings) {
  require(!client_built, "the HTTP client is already built");
  settings_in_use() = std::move(settings);
}

}  // namespace korvel::network
