#pragma once
// The kinds of failure of the URL parser, each with its fixed text (the details of a
// SubmitError of kind BadUrl).
#include <string_view>

namespace korvel {

enum class UrlError {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
  RelativeUrlWithCannotBeABaseBase,
  SetHostOnCannotBeABaseUrl,
  Overflow,
};

std::string_view url_error_text(UrlError error);

}  // namespace korvel
