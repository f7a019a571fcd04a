#pragma once
// URLs as the WHATWG URL Standard's basic URL parser reads and serializes them (browsers, and
// the orchestrator's own web front end, read the same addresses the same way): absolute URLs,
// references resolved against a base (redirect targets), the path setter, origins.
//
// The parser is the standard's state machine, run over UTF-8 bytes: special schemes (http,
// https, ws, wss, ftp, file) with their authority rules (backslashes, any number of slashes,
// the last "@" ending the user information, default ports dropped), hosts (percent-decoding,
// IDNA by ICU's UTS #46, the IPv4 number forms, IPv6 by inet_pton), dot segments, the
// percent-encode sets of each component, non-special URLs with and without an authority or
// with an opaque path, and file URLs with their drive-letter quirks. libcurl is the gate for
// what curl will request (see http_client.cpp), not a second parser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/support/expected.hpp"
#include "src/errors/url_error.hpp"

namespace korvel::network {

class Url {
 public:
  // Parses `input` as an absolute URL (there is no base).
  static Expected<Url, UrlError> parse(std::string_view input);
  // Parses `input` read against `base`: absolute, scheme-relative, path-relative, query- or
  // fragment-only, or empty.
  static Expected<Url, UrlError> parse(std::string_view input, const Url& base);

  // The serialization ("href").
  const std::string& href() const { return href_; }
  // The serialization with the user name and password, if any, shown as "***".
  std::string redacted_href() const;

  const std::string& scheme() const { return scheme_; }
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  bool has_host() const { return host_.has_value(); }
  // The serialized host (IPv6 in brackets); the URL must have one.
  const std::string& host() const;
  // The port when it is not the scheme's default.
  std::optional<std::uint16_t> port() const { return port_; }
  // The port, or the scheme's default port, if any.
  std::optional<std::uint16_t> port_or_default() const;
  bool has_opaque_path() const { return opaque_path_.has_value(); }
  // The serialized path: the opaque path, or "/" before each segment.
  std::string pathname() const;
  // Without their "?" and "#"; empty optional when the URL has none.
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // Replaces the path as the standard's pathname setter does: a URL with an opaque path keeps
  // it; in a special URL "\" separates segments like "/". Scheme, user information, host,
  // port, query and fragment stay.
  void set_path(std::string_view path);

  // Same scheme, host and port (default ports filled in).
  bool same_origin(const Url& other) const;

 private:
  struct Parser;
  friend std::string redacted_url_text(std::string_view text);
  using Span = std::pair<std::size_t, std::size_t>;
  // `userinfo`, when given, receives where in `raw` the user information lies, if the parser
  // read one, even when the parse then fails.
  static Expected<Url, UrlError> parse_with(std::string_view raw, const Url* base, std::optional<Span>* userinfo);
  Url() = default;
  void serialize();

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  std::vector<std::string> path_;
  std::optional<std::string> opaque_path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  std::string href_;
};

// The URL that `reference` (a Location header) names when read against `base`. Empty when it
// names none.
std::optional<Url> resolve_reference(const Url& base, std::string_view reference);

// `text` for a log line or an error text, with the user information that the parser reads in
// it (with no base) replaced by "***" and everything else as given. A text that does not parse
// loses the user information part of its authority all the same.
std::string redacted_url_text(std::string_view text);

}  // namespace korvel::network
