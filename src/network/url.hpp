#pragma once
// Absolute URLs as the WHATWG URL Standard parses and serializes them (browsers, and the
// orchestrator's own web front end, read the same addresses the same way), for the three
// requests of the client: parse with no base, replace the path, serialize, compare origins.
//
// Covered: special schemes (http, https, ws, wss, ftp, file without drive letters) with their
// authority rules (backslashes, any number of slashes, the last "@" ending the user
// information, default ports dropped), hosts (percent-decoding, IDNA by ICU's UTS #46, the
// IPv4 number forms, IPv6 by inet_pton), dot segments, the percent-encode sets of each
// component, and non-special URLs with and without an authority or with an opaque path.
// libcurl's URL API resolves relative references (redirect targets) and is the gate for what
// curl will request (see http_client.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/expected.hpp"
#include "errors/url_error.hpp"

namespace korvel::network {

class Url {
 public:
  // Parses `input` as an absolute URL (there is no base).
  static Expected<Url, UrlError> parse(std::string_view input);

  // The serialization ("href").
  const std::string& href() const { return href_; }
  const std::string& scheme() const { return scheme_; }
  bool has_host() const { return host_.has_value(); }
  const std::string& host() const;
  // The port, or the scheme's default port, if any.
  std::optional<std::uint16_t> port_or_default() const;

  // Replaces the path (a URL with an opaque path keeps it, as the standard's setter does);
  // scheme, user information, host, port, query and fragment stay.
  void set_path(std::string_view path);

  // Same scheme, host and port (default ports filled in).
  bool same_origin(const Url& other) const;

 private:
  Url() = default;
  void take_query_and_fragment(std::string& rest);
  std::optional<UrlError> read_authority(std::string_view authority, bool special);
  std::optional<UrlError> read_file_host(std::string_view authority);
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

// The URL that `reference` (a Location header: absolute, scheme-relative, path-relative)
// names when read against `base`. Empty when it names none.
std::optional<Url> resolve_reference(const Url& base, std::string_view reference);

}  // namespace korvel::network
