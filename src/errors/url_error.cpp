/*
 * Maps each URL parse failure to a fixed text through a switch over the enum. The returned views
 * point at string literals, so callers may keep them.
 */
#include "src/errors/url_error.hpp"

#include "crypto/support/error.hpp"

namespace korvel {

std::string_view url_error_text(UrlError error) {
  switch (error) {
    case UrlError::EmptyHost: return "empty host";
    case UrlError::IdnaError: return "invalid international domain name";
    case UrlError::InvalidPort: return "invalid port number";
    case UrlError::InvalidIpv4Address: return "invalid IPv4 address";
    case UrlError::InvalidIpv6Address: return "invalid IPv6 address";
    case UrlError::InvalidDomainCharacter: return "invalid domain character";
    case UrlError::RelativeUrlWithoutBase: return "relative URL without a base";
    case UrlError::RelativeUrlWithCannotBeABaseBase: return "relative URL with a cannot-be-a-base base";
    case UrlError::SetHostOnCannotBeABaseUrl: return "a cannot-be-a-base URL doesn\u2019t have a host to set";
    case UrlError::Overflow: return "URLs more than 4 GB are not supported";
  }
  // The switch has no default, which lets compilers warn about an enumerator without a text; only
  // a value cast from outside the enum gets here.
  throw InternalFault("UrlError out of range");
}

}  // namespace korvel
