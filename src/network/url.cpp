#include "network/url.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "support/error.hpp"

namespace korvel::network {
namespace {

// ---- characters and percent-encoding ----

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
  return out;
}

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return ascii_lower(c) - 'a' + 10;
}

enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

bool in_encode_set(EncodeSet set, unsigned char c) {
  if (c < 0x20 || c > 0x7E) return true;
  const auto any_of = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != chars.npos; };
  switch (set) {
    case EncodeSet::c0_control: return false;
    case EncodeSet::fragment: return any_of(" \"<>`");
    case EncodeSet::query: return any_of(" \"#<>");
    case EncodeSet::special_query: return any_of(" \"#<>'");
    case EncodeSet::path: return any_of(" \"#<>?`{}");
    case EncodeSet::userinfo: return any_of(" \"#<>?`{}/:;=@[\\]^|");
  }
  return true;
}

std::string percent_encode(std::string_view in, EncodeSet set) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(in.size());
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_encode_set(set, c)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && is_ascii_hex(in[i + 1]) && is_ascii_hex(in[i + 2])) {
      out += static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

// ---- schemes ----

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// The length of the scheme when `input` starts with one followed by ":".
std::optional<std::size_t> scheme_length(std::string_view input) {
  if (input.empty() || !is_ascii_alpha(input[0])) return std::nullopt;
  std::size_t i = 1;
  while (i < input.size() && (is_ascii_alpha(input[i]) || is_ascii_digit(input[i]) || input[i] == '+' ||
                              input[i] == '-' || input[i] == '.'))
    ++i;
  if (i == input.size() || input[i] != ':') return std::nullopt;
  return i;
}

// Leading and trailing C0 controls and spaces go, and so do tabs and newlines anywhere.
std::string clean_input(std::string_view raw) {
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!raw.empty() && c0_or_space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && c0_or_space(raw.back())) raw.remove_suffix(1);
  std::string out;
  out.reserve(raw.size());
  for (const char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// ---- hosts ----

bool is_forbidden_host_char(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' ||
         c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
}

bool is_forbidden_domain_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return is_forbidden_host_char(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

// An IPv4 part: "0x" hex, "0" octal or decimal; empty when it is none.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    const bool digit_ok = radix == 16 ? is_ascii_hex(c) : (is_ascii_digit(c) && hex_value(c) < radix);
    if (!digit_ok) return std::nullopt;
    // Anything above 2^32 fails later; saturate rather than wrap.
    value = std::min<std::uint64_t>(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(hex_value(c)),
                                    std::uint64_t{1} << 40);
  }
  return value;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == s.npos ? s.npos : end - start));
    if (end == s.npos) return parts;
    start = end + 1;
  }
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split(domain, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = split(domain, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const std::size_t count = numbers.size();
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

std::optional<std::string> parse_ipv6(std::string_view inside) {
  std::array<unsigned char, 16> bytes{};
  const std::string text(inside);
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
  std::array<unsigned, 8> pieces{};
  for (std::size_t i = 0; i < 8; ++i) pieces[i] = bytes[2 * i] << 8 | bytes[2 * i + 1];
  // The first longest run of two or more zero pieces is compressed.
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    for (unsigned v = pieces[i]; v != 0 || piece.empty(); v >>= 4) piece.insert(piece.begin(), digits[v & 0xF]);
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// Domain to ASCII by UTS #46, non-transitional, bidi and joiner checks on, hyphen and DNS
// length checks off (the standard's settings for URLs).
std::optional<std::string> domain_to_ascii(const std::string& domain) {
  static constexpr std::uint32_t ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                           UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                           UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // One processor for the process: it is immutable and may be used from any thread.
  static UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    require(U_SUCCESS(status), "ICU cannot open its UTS #46 processor");
    return opened;
  }();
  UErrorCode status = U_ZERO_ERROR;
  if (domain.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4)) return std::nullopt;
  std::string out(domain.size() * 4 + 16, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const std::int32_t length =
      uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()), out.data(),
                             static_cast<std::int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status) || (info.errors & ~ignored) != 0 || length == 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

Expected<std::string, UrlError> parse_host(std::string_view text, bool special) {
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']' || text.size() < 2) return UrlError::InvalidIpv6Address;
    const auto address = parse_ipv6(text.substr(1, text.size() - 2));
    if (!address) return UrlError::InvalidIpv6Address;
    return *address;
  }
  if (!special) {
    if (std::any_of(text.begin(), text.end(), is_forbidden_host_char)) return UrlError::InvalidDomainCharacter;
    return percent_encode(text, EncodeSet::c0_control);
  }
  const auto ascii = domain_to_ascii(percent_decode(text));
  if (!ascii) return UrlError::IdnaError;
  if (std::any_of(ascii->begin(), ascii->end(), is_forbidden_domain_char)) return UrlError::InvalidDomainCharacter;
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return UrlError::InvalidIpv4Address;
    return *address;
  }
  return *ascii;
}

// ---- paths ----

bool is_single_dot(std::string_view s) { return s == "." || ascii_lowercase(s) == "%2e"; }
bool is_double_dot(std::string_view s) {
  const std::string lower = ascii_lowercase(s);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

std::vector<std::string> parse_path(std::string_view text, bool special) {
  std::vector<std::string> segments;
  if (text.empty()) {
    if (special) segments.emplace_back();
    return segments;
  }
  if (text.front() == '/') text.remove_prefix(1);
  const std::vector<std::string_view> parts = split(text, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (is_double_dot(parts[i])) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(parts[i])) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(percent_encode(parts[i], EncodeSet::path));
    }
  }
  return segments;
}

// "host[:port]" → host text and port text; the port's ":" is the first one outside brackets.
std::pair<std::string_view, std::optional<std::string_view>> split_host_port(std::string_view hostport) {
  bool inside_brackets = false;
  for (std::size_t i = 0; i < hostport.size(); ++i) {
    if (hostport[i] == '[') inside_brackets = true;
    if (hostport[i] == ']') inside_brackets = false;
    if (hostport[i] == ':' && !inside_brackets) return {hostport.substr(0, i), hostport.substr(i + 1)};
  }
  return {hostport, std::nullopt};
}

Expected<std::optional<std::uint16_t>, UrlError> parse_port(std::string_view text, std::string_view scheme) {
  if (text.empty()) return std::optional<std::uint16_t>();
  if (!std::all_of(text.begin(), text.end(), is_ascii_digit)) return UrlError::InvalidPort;
  std::uint32_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return UrlError::InvalidPort;
  }
  const auto port = static_cast<std::uint16_t>(value);
  if (default_port(scheme) == port) return std::optional<std::uint16_t>();
  return std::optional<std::uint16_t>(port);
}

}  // namespace

Expected<Url, UrlError> Url::parse(std::string_view raw) {
  if (raw.size() > std::numeric_limits<std::uint32_t>::max()) return UrlError::Overflow;
  const std::string input = clean_input(raw);
  const auto scheme_end = scheme_length(input);
  if (!scheme_end) return UrlError::RelativeUrlWithoutBase;

  Url url;
  url.scheme_ = ascii_lowercase(std::string_view(input).substr(0, *scheme_end));
  const bool special = is_special(url.scheme_);
  std::string rest = input.substr(*scheme_end + 1);
  url.take_query_and_fragment(rest);
  if (special) std::replace(rest.begin(), rest.end(), '\\', '/');

  // What stands between "scheme:" and the path: any number of slashes and the authority for
  // the special schemes, "//" and the authority for the others.
  std::string_view structure = rest;
  std::optional<std::string_view> authority;
  if (special && url.scheme_ != "file") {
    while (!structure.empty() && structure.front() == '/') structure.remove_prefix(1);
    authority = structure.substr(0, structure.find('/'));
  } else if (structure.substr(0, 2) == "//") {
    structure.remove_prefix(2);
    authority = structure.substr(0, structure.find('/'));
  } else if (url.scheme_ == "file") {
    url.host_ = "";
  } else if (structure.empty() || structure.front() != '/') {
    url.opaque_path_ = percent_encode(structure, EncodeSet::c0_control);
    url.serialize();
    return url;
  }
  if (authority) {
    structure.remove_prefix(authority->size());
    const auto failure = url.scheme_ == "file" ? url.read_file_host(*authority) : url.read_authority(*authority, special);
    if (failure) return *failure;
  }
  url.path_ = parse_path(structure, special);
  url.serialize();
  return url;
}

void Url::take_query_and_fragment(std::string& rest) {
  if (const std::size_t hash = rest.find('#'); hash != rest.npos) {
    fragment_ = percent_encode(std::string_view(rest).substr(hash + 1), EncodeSet::fragment);
    rest.resize(hash);
  }
  if (const std::size_t question = rest.find('?'); question != rest.npos) {
    query_ = percent_encode(std::string_view(rest).substr(question + 1),
                            is_special(scheme_) ? EncodeSet::special_query : EncodeSet::query);
    rest.resize(question);
  }
}

std::optional<UrlError> Url::read_authority(std::string_view authority, bool special) {
  std::string_view hostport = authority;
  // The last "@" ends the user information; earlier ones belong to it.
  if (const std::size_t at = hostport.rfind('@'); at != hostport.npos) {
    const std::string_view userinfo = hostport.substr(0, at);
    hostport.remove_prefix(at + 1);
    if (hostport.empty()) return UrlError::EmptyHost;
    const std::size_t colon = userinfo.find(':');
    username_ = percent_encode(userinfo.substr(0, colon), EncodeSet::userinfo);
    if (colon != userinfo.npos) password_ = percent_encode(userinfo.substr(colon + 1), EncodeSet::userinfo);
  }
  const auto [host_text, port_text] = split_host_port(hostport);
  if (host_text.empty() && (special || port_text)) return UrlError::EmptyHost;
  auto host = parse_host(host_text, special);
  if (!host) return host.error();
  host_ = std::move(host).value();
  if (port_text) {
    auto port = parse_port(*port_text, scheme_);
    if (!port) return port.error();
    port_ = port.value();
  }
  return std::nullopt;
}

std::optional<UrlError> Url::read_file_host(std::string_view authority) {
  host_ = "";
  if (authority.empty()) return std::nullopt;
  auto host = parse_host(authority, true);
  if (!host) return host.error();
  if (host.value() != "localhost") host_ = std::move(host).value();
  return std::nullopt;
}

const std::string& Url::host() const {
  require(host_.has_value(), "the URL has no host");
  return *host_;
}

std::optional<std::uint16_t> Url::port_or_default() const { return port_ ? port_ : default_port(scheme_); }

void Url::set_path(std::string_view path) {
  if (opaque_path_) return;
  path_ = parse_path(path, is_special(scheme_));
  serialize();
}

bool Url::same_origin(const Url& other) const {
  return scheme_ == other.scheme_ && host_ == other.host_ && port_or_default() == other.port_or_default();
}

void Url::serialize() {
  href_ = scheme_ + ":";
  if (host_) {
    href_ += "//";
    if (!username_.empty() || !password_.empty()) {
      href_ += username_;
      if (!password_.empty()) href_ += ":" + password_;
      href_ += "@";
    }
    href_ += *host_;
    if (port_) href_ += ":" + std::to_string(*port_);
  }
  if (opaque_path_) {
    href_ += *opaque_path_;
  } else {
    // A path that starts with an empty segment needs "/." when there is no host, or it
    // would read as an authority.
    if (!host_ && path_.size() > 1 && path_.front().empty()) href_ += "/.";
    for (const std::string& segment : path_) href_ += "/" + segment;
  }
  if (query_) href_ += "?" + *query_;
  if (fragment_) href_ += "#" + *fragment_;
}

std::optional<Url> resolve_reference(const Url& base, std::string_view reference) {
  if (auto absolute = Url::parse(reference)) return std::move(absolute).value();
  struct Cleanup {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
  };
  const std::unique_ptr<CURLU, Cleanup> handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string reference_text(reference);
  char* resolved = nullptr;
  if (curl_url_set(handle.get(), CURLUPART_URL, base.href().c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_URL, reference_text.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK ||
      curl_url_get(handle.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  const std::string text(resolved);
  curl_free(resolved);
  auto url = Url::parse(text);
  if (!url) return std::nullopt;
  return std::move(url).value();
}

}  // namespace korvel::network
