/*
 * Turns text into a normalized URL, held as components plus a ready-made href, with a state
 * machine that reads one byte at a time. parse_with cleans the text and runs Url::Parser over it,
 * which sends host text through parse_host; serialize() then writes href_ from the components.
 * set_path takes the same route from a later state. The components and href_ must agree, so
 * serialize() has to run after a component changes. On request the parse also reports where the
 * user information stood, even when it fails, and redacted_url_text masks that span.
 */
#include "src/network/url.hpp"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "crypto/support/error.hpp"

namespace korvel::network {
namespace {

// ---- characters and percent-encoding ----

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only A to Z change. Bytes from 0x80 up pass through, so UTF-8 text keeps its bytes whatever the
// locale.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
  return out;
}

// The caller must have checked is_ascii_hex first, as other characters give meaningless numbers.
// 'F' becomes 'f' - 'a' + 10 = 15.
int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return ascii_lower(c) - 'a' + 10;
}

enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

// Controls, DEL and non-ASCII bytes are encoded in every set; the sets differ only in the
// printable characters they add. '%' is in none of them, so an escape already in the text stays as
// it is: "a%20b" does not become "a%2520b".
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

// A '%' without two hex digits after it is kept as it stands: "%41%4" gives "A%4". The output is
// raw bytes and need not be valid UTF-8.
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
  // Expects the scheme in lower case, as Parser::scheme() stores it. For these schemes a backslash
  // counts as a slash, the host is read as a domain or IP address, and an apostrophe is encoded in
  // the query.
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// Lets the parser drop a port that the scheme already implies. An unknown scheme has no default,
// so a port given with it is kept.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// What the parser reads of a text: leading and trailing C0 controls and spaces go (not for a
// setter), and so do tabs and newlines anywhere. `origin`, when asked for, receives where each
// kept byte stood in `raw`.
std::string clean_input(std::string_view raw, bool trim, std::vector<std::size_t>* origin = nullptr) {
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t begin = 0, end = raw.size();
  if (trim) {
    while (begin < end && c0_or_space(raw[begin])) ++begin;
    while (end > begin && c0_or_space(raw[end - 1])) --end;
  }
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    // Both outputs stay in step: for "a", tab, "b" the result is "ab" and `origin` receives 0 and
    // 2.
    if (raw[i] == '\t' || raw[i] == '\n' || raw[i] == '\r') continue;
    out += raw[i];
    if (origin != nullptr) origin->push_back(i);
  }
  return out;
}

// ---- hosts ----

bool is_forbidden_host_char(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' ||
         c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
}

// Applied after percent-decoding, so a '%' found here is a literal one and is refused. An opaque
// host is not decoded and may keep its escapes, which is why the shorter list above leaves '%'
// out.
bool is_forbidden_domain_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return is_forbidden_host_char(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

// An IPv4 part: "0x" hex, "0" octal or decimal; empty when it is none.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  // Both prefix tests need two characters, so a lone "0" is decimal zero, while "0x" leaves no
  // digits and yields 0.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    // The radix bound refuses 8 and 9 in an octal part: "010" is 8, but "08" is no number.
    const bool digit_ok = radix == 16 ? is_ascii_hex(c) : (is_ascii_digit(c) && hex_value(c) < radix);
    if (!digit_ok) return std::nullopt;
    // Anything above 2^32 fails later; saturate rather than wrap.
    value = std::min<std::uint64_t>(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(hex_value(c)),
                                    std::uint64_t{1} << 40);
  }
  return value;
}

// Gives at least one part, so callers may use back() unchecked: "" gives one empty part, and "a."
// gives "a" and an empty one. The parts point into `s`.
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

// Decides whether a domain has to be an IPv4 address. One trailing dot is ignored, as in
// "1.2.3.4.". A last part made of digits counts even when it is no valid number, so "example.09"
// is refused by parse_ipv4 instead of passing as a name.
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
  // The last number fills all the bytes that the earlier ones leave: with two parts it must be
  // below 2^24, with four below 256. So "1.256" is 256 + (1 << 24), written 1.0.1.0. The limit of
  // four parts above keeps 5 - count at 1 or more.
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
  // inet_pton does the reading. The text is then built anew from the eight numbers, so different
  // spellings of one address give the same host string.
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
  std::array<unsigned, 8> pieces{};
  for (std::size_t i = 0; i < 8; ++i) pieces[i] = bytes[2 * i] << 8 | bytes[2 * i + 1];
  // The first longest run of two or more zero pieces is compressed.
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    // Strictly greater keeps the first of two equal runs, and the starting length of 1 leaves a
    // single zero piece written out: 2001:db8:0:0:1:0:0:1 becomes 2001:db8::1:0:0:1.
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
      // A piece before the run has already written its own ':', so one more completes the "::"; at
      // the start both are needed. The loop's ++i then steps past the last piece of the run.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    // Digits are inserted from the low end, so no leading zeros arise, and the test for an empty
    // piece lets zero give "0".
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
  // These errors are masked out below, so a name such as "a..b" or "-a" gets through.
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
  // An empty result is refused too: input that maps to nothing, such as a lone soft hyphen, would
  // otherwise leave a special URL with an empty host.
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
// Escaped dots count in either case, so "%2E%2e" climbs a level just as ".." does. Encoding the
// path leaves '%' alone and so does not hide them.
bool is_double_dot(std::string_view s) {
  const std::string lower = ascii_lowercase(s);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }
// The letter counts only when it is a whole segment: "C|/x" qualifies, "C|x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

void append_encoded(std::string& out, char c, EncodeSet set) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const auto u = static_cast<unsigned char>(c);
  if (!in_encode_set(set, u)) {
    out += c;
    return;
  }
  out += '%';
  out += digits[u >> 4];
  out += digits[u & 0xF];
}

// Lies outside 0 to 255, the range of the bytes that Parser::c() returns.
constexpr int eof = -1;

}  // namespace

// The standard's basic URL parser, one member function per state. `pointer` runs over the
// cleaned input; "decrease the pointer" re-reads the same byte in the next state.
struct Url::Parser {
  enum class State {
    scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
    relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
    port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
  };

  // Keeps a view of the input and a pointer to the base, so both must outlive the parser. Only
  // set_path starts at path_start, so the start state alone tells a setter.
  Parser(Url& url, std::string_view input, const Url* base, State start)
      : url(url), input(input), base(base), state(start), setter(start == State::path_start) {}

  Url& url;
  std::string_view input;
  const Url* base;
  State state;
  const bool setter;  // the pathname setter: no query or fragment, no trimming
  // Holds what the current state has gathered. It is handed on filled in two places only: from
  // scheme_start to scheme, and from file_host to path for a drive letter.
  std::string buffer;
  bool at_sign_seen = false;
  // While this is set, a ':' belongs to an IPv6 address and does not start the port, as in
  // "[::1]:8080".
  bool inside_brackets = false;
  bool password_token_seen = false;
  std::ptrdiff_t pointer = 0;
  // Where the authority started and where its last "@" stood, once one was read: the span of
  // the user information, kept even when the parse fails later (for redaction).
  std::optional<std::size_t> authority_begin;
  std::optional<std::size_t> last_at;

  // The cast to unsigned char keeps a 0xFF byte at 255; as a signed char it would be -1 and look
  // like eof.
  int c() const {
    return pointer >= 0 && static_cast<std::size_t>(pointer) < input.size() ? static_cast<unsigned char>(input[pointer])
                                                                            : eof;
  }
  std::string_view remaining() const {
    // At the end of the input this is one more than size(), where substr would throw, hence the
    // test below.
    const auto next = static_cast<std::size_t>(pointer + 1);
    return next <= input.size() ? input.substr(next) : std::string_view();
  }
  std::string_view from_pointer() const {
    const auto here = static_cast<std::size_t>(pointer);
    return here <= input.size() ? input.substr(here) : std::string_view();
  }
  bool special() const { return is_special(url.scheme_); }
  // Depends on url.scheme_, so a state must have set the scheme before it asks; relative() copies
  // the base's scheme before its first call.
  bool is_slash(int ch) const { return ch == '/' || (special() && ch == '\\'); }
  bool ends_authority(int ch) const { return ch == eof || ch == '?' || ch == '#' || is_slash(ch); }

  // The end of input gets a step of its own, so that the last host or segment is finished. A
  // reread at the end lowers the pointer and so keeps the loop alive for one more step in the new
  // state. On empty input the pointer drops to -1, and the sign test keeps that from being cast to
  // a huge size and ending the run early.
  std::optional<UrlError> run() {
    while (true) {
      if (const auto failure = step()) return failure;
      if (pointer >= 0 && static_cast<std::size_t>(pointer) >= input.size()) return std::nullopt;
      ++pointer;
    }
  }

  std::optional<UrlError> step() {
    switch (state) {
      case State::scheme_start: return scheme_start();
      case State::scheme: return scheme();
      case State::no_scheme: return no_scheme();
      case State::special_relative_or_authority: return special_relative_or_authority();
      case State::path_or_authority: return path_or_authority();
      case State::relative: return relative();
      case State::relative_slash: return relative_slash();
      case State::special_authority_slashes: return special_authority_slashes();
      case State::special_authority_ignore_slashes: return special_authority_ignore_slashes();
      case State::authority: return authority();
      case State::host: return host();
      case State::port: return port();
      case State::file: return file();
      case State::file_slash: return file_slash();
      case State::file_host: return file_host();
      case State::path_start: return path_start();
      case State::path: return path();
      case State::opaque_path: return opaque_path();
      case State::query: return query();
      case State::fragment: return fragment();
    }
    return std::nullopt;
  }

  void go(State next, bool reread = false) {
    state = next;
    // Cancels the ++pointer that run() makes after this step.
    if (reread) --pointer;
  }

  void start_fragment() {
    url.fragment_.emplace();
    go(State::fragment);
  }

  // "?" starts the query and "#" the fragment; false, and nothing done, for any other.
  bool query_or_fragment(int ch) {
    if (ch == '?') {
      url.query_.emplace();
      go(State::query);
      return true;
    }
    if (ch == '#') {
      start_fragment();
      return true;
    }
    return false;
  }

  // "//" skips both slashes to the authority; anything else is read again in `otherwise`.
  std::optional<UrlError> two_slashes_or(State otherwise) {
    if (c() == '/' && remaining().starts_with('/')) {
      go(State::special_authority_ignore_slashes);
      // Moves onto the second slash; run() then moves past it.
      ++pointer;
    } else {
      go(otherwise, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> scheme_start() {
    if (c() != eof && is_ascii_alpha(static_cast<char>(c()))) {
      buffer += ascii_lower(static_cast<char>(c()));
      go(State::scheme);
    } else {
      go(State::no_scheme, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> scheme() {
    const int ch = c();
    if (ch != eof && (is_ascii_alpha(static_cast<char>(ch)) || is_ascii_digit(static_cast<char>(ch)) || ch == '+' ||
                      ch == '-' || ch == '.')) {
      buffer += ascii_lower(static_cast<char>(ch));
    } else if (ch == ':') {
      url.scheme_ = std::move(buffer);
      buffer.clear();
      if (url.scheme_ == "file") {
        go(State::file);
      } else if (special() && base != nullptr && base->scheme_ == url.scheme_) {
        go(State::special_relative_or_authority);
      } else if (special()) {
        go(State::special_authority_slashes);
      } else if (remaining().starts_with('/')) {
        go(State::path_or_authority);
        ++pointer;
      } else {
        url.opaque_path_.emplace();
        go(State::opaque_path);
      }
    } else {
      // Not a scheme after all: read the whole input again as a reference.
      buffer.clear();
      state = State::no_scheme;
      // run() raises this to 0, the first byte.
      pointer = -1;
    }
    return std::nullopt;
  }

  std::optional<UrlError> no_scheme() {
    if (base == nullptr) return UrlError::RelativeUrlWithoutBase;
    // A base such as "mailto:a" has no segments to resolve against, so only a fragment can be put
    // on it.
    if (base->opaque_path_ && c() != '#') return UrlError::RelativeUrlWithCannotBeABaseBase;
    if (base->opaque_path_) {
      url.scheme_ = base->scheme_;
      url.opaque_path_ = base->opaque_path_;
      url.query_ = base->query_;
      start_fragment();
    } else {
      go(base->scheme_ == "file" ? State::file : State::relative, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> special_relative_or_authority() { return two_slashes_or(State::relative); }

  std::optional<UrlError> path_or_authority() {
    if (c() == '/') {
      go(State::authority);
    } else {
      go(State::path, true);
    }
    return std::nullopt;
  }

  void take_base_authority() {
    url.username_ = base->username_;
    url.password_ = base->password_;
    url.host_ = base->host_;
    url.port_ = base->port_;
  }

  std::optional<UrlError> relative() {
    url.scheme_ = base->scheme_;
    if (is_slash(c())) {
      go(State::relative_slash);
      return std::nullopt;
    }
    take_base_authority();
    url.path_ = base->path_;
    url.query_ = base->query_;
    if (!query_or_fragment(c()) && c() != eof) {
      url.query_.reset();
      shorten_path();
      go(State::path, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> relative_slash() {
    if (special() && is_slash(c())) {
      go(State::special_authority_ignore_slashes);
    } else if (c() == '/') {
      go(State::authority);
    } else {
      take_base_authority();
      go(State::path, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> special_authority_slashes() {
    return two_slashes_or(State::special_authority_ignore_slashes);
  }

  std::optional<UrlError> special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') go(State::authority, true);
    return std::nullopt;
  }

  std::optional<UrlError> authority() {
    if (!authority_begin) authority_begin = static_cast<std::size_t>(pointer);
    const int ch = c();
    if (ch == '@') {
      // The earlier '@' turns out to belong to the user information and goes back in escaped form:
      // "a@b@h" gives the user name "a%40b".
      if (at_sign_seen) buffer.insert(0, "%40");
      at_sign_seen = true;
      last_at = static_cast<std::size_t>(pointer);
      for (const char b : buffer) {
        // Only the first ':' separates name and password. A later one is encoded as %3A, even when
        // another '@' stands between them.
        if (b == ':' && !password_token_seen) {
          password_token_seen = true;
          continue;
        }
        append_encoded(password_token_seen ? url.password_ : url.username_, b, EncodeSet::userinfo);
      }
      buffer.clear();
    } else if (ends_authority(ch)) {
      if (at_sign_seen && buffer.empty()) return UrlError::EmptyHost;
      pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
      buffer.clear();
      go(State::host);
    } else {
      buffer += static_cast<char>(ch);
    }
    return std::nullopt;
  }

  std::optional<UrlError> host() {
    const int ch = c();
    if (ch == ':' && !inside_brackets) {
      if (buffer.empty()) return UrlError::EmptyHost;
      if (const auto failure = take_host(!special())) return failure;
      go(State::port);
    } else if (ends_authority(ch)) {
      --pointer;
      if (special() && buffer.empty()) return UrlError::EmptyHost;
      if (const auto failure = take_host(!special())) return failure;
      go(State::path_start);
    } else {
      if (ch == '[') inside_brackets = true;
      if (ch == ']') inside_brackets = false;
      buffer += static_cast<char>(ch);
    }
    return std::nullopt;
  }

  std::optional<UrlError> take_host(bool opaque) {
    auto parsed = parse_host(buffer, !opaque);
    if (!parsed) return parsed.error();
    url.host_ = std::move(parsed).value();
    buffer.clear();
    return std::nullopt;
  }

  std::optional<UrlError> port() {
    const int ch = c();
    if (ch != eof && is_ascii_digit(static_cast<char>(ch))) {
      buffer += static_cast<char>(ch);
      return std::nullopt;
    }
    if (!ends_authority(ch)) return UrlError::InvalidPort;
    if (!buffer.empty()) {
      std::uint32_t value = 0;
      for (const char digit : buffer) {
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        // Tested after each digit, so the value never exceeds 655359 and a long run of digits
        // cannot overflow it.
        if (value > 65535) return UrlError::InvalidPort;
      }
      const auto number = static_cast<std::uint16_t>(value);
      if (default_port(url.scheme_) == number) {
        url.port_.reset();
      } else {
        url.port_ = number;
      }
      buffer.clear();
    }
    go(State::path_start, true);
    return std::nullopt;
  }

  std::optional<UrlError> file() {
    url.scheme_ = "file";
    url.host_ = "";
    const int ch = c();
    if (ch == '/' || ch == '\\') {
      go(State::file_slash);
    } else if (base != nullptr && base->scheme_ == "file") {
      url.host_ = base->host_;
      url.path_ = base->path_;
      url.query_ = base->query_;
      if (!query_or_fragment(ch) && ch != eof) {
        url.query_.reset();
        // A drive letter begins a path of its own, so no segment of the base is kept. Otherwise
        // only the base's last segment makes way, as in relative().
        if (!starts_with_windows_drive_letter(from_pointer())) {
          shorten_path();
        } else {
          url.path_.clear();
        }
        go(State::path, true);
      }
    } else {
      go(State::path, true);
    }
    return std::nullopt;
  }

  std::optional<UrlError> file_slash() {
    const int ch = c();
    if (ch == '/' || ch == '\\') {
      go(State::file_host);
      return std::nullopt;
    }
    if (base != nullptr && base->scheme_ == "file") {
      url.host_ = base->host_;
      if (!starts_with_windows_drive_letter(from_pointer()) && !base->path_.empty() &&
          is_normalized_windows_drive_letter(base->path_.front()))
        url.path_.push_back(base->path_.front());
    }
    go(State::path, true);
    return std::nullopt;
  }

  std::optional<UrlError> file_host() {
    const int ch = c();
    if (!(ch == eof || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
      buffer += static_cast<char>(ch);
      return std::nullopt;
    }
    // The byte that ended the host is read again by the next state.
    --pointer;
    if (is_windows_drive_letter(buffer)) {
      // The drive letter stays in the buffer: it is the path's first segment.
      go(State::path);
    } else if (buffer.empty()) {
      url.host_ = "";
      go(State::path_start);
    } else {
      if (const auto failure = take_host(false)) return failure;
      if (url.host_ == "localhost") url.host_ = "";
      go(State::path_start);
    }
    return std::nullopt;
  }

  std::optional<UrlError> path_start() {
    const int ch = c();
    if (special()) {
      go(State::path, ch != '/' && ch != '\\');
    } else if (setter || !query_or_fragment(ch)) {
      if (ch != eof) {
        go(State::path, ch != '/');
      } else if (setter && !url.host_) {
        url.path_.emplace_back();
      }
    }
    return std::nullopt;
  }

  std::optional<UrlError> path() {
    const int ch = c();
    if (!(ch == eof || is_slash(ch) || (!setter && (ch == '?' || ch == '#')))) {
      append_encoded(buffer, static_cast<char>(ch), EncodeSet::path);
      return std::nullopt;
    }
    const bool slash = is_slash(ch);
    if (is_double_dot(buffer)) {
      shorten_path();
      // With no slash after it, the dot segment was the last one, and an empty segment keeps the
      // closing slash: "/a/b/.." gives "/a/", not "/a".
      if (!slash) url.path_.emplace_back();
    } else if (is_single_dot(buffer)) {
      if (!slash) url.path_.emplace_back();
    } else {
      // Turns "C|" into "C:" in the first segment only; shorten_path() recognizes just the form
      // with ':'.
      if (url.scheme_ == "file" && url.path_.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
      url.path_.push_back(std::move(buffer));
    }
    // The move above leaves the string's content unspecified, so it must be cleared before the
    // next segment.
    buffer.clear();
    // The setter's "?" and "#" never get here: they went into the segment above.
    query_or_fragment(ch);
    return std::nullopt;
  }

  void shorten_path() {
    if (url.scheme_ == "file" && url.path_.size() == 1 && is_normalized_windows_drive_letter(url.path_.front())) return;
    if (!url.path_.empty()) url.path_.pop_back();
  }

  std::optional<UrlError> opaque_path() {
    const int ch = c();
    if (!query_or_fragment(ch) && ch != eof) {
      append_encoded(*url.opaque_path_, static_cast<char>(ch), EncodeSet::c0_control);
    }
    return std::nullopt;
  }

  std::optional<UrlError> query() {
    const int ch = c();
    // The query is gathered raw and encoded in one go at its end. An apostrophe becomes %27 only
    // for special schemes.
    if (ch == '#' || ch == eof) {
      *url.query_ += percent_encode(buffer, special() ? EncodeSet::special_query : EncodeSet::query);
      buffer.clear();
      if (ch == '#') start_fragment();
    } else {
      buffer += static_cast<char>(ch);
    }
    return std::nullopt;
  }

  std::optional<UrlError> fragment() {
    if (c() != eof) append_encoded(*url.fragment_, static_cast<char>(c()), EncodeSet::fragment);
    return std::nullopt;
  }
};

Expected<Url, UrlError> Url::parse(std::string_view input) { return parse_with(input, nullptr, nullptr); }

Expected<Url, UrlError> Url::parse(std::string_view input, const Url& base) { return parse_with(input, &base, nullptr); }

Expected<Url, UrlError> Url::parse_with(std::string_view raw, const Url* base, std::optional<Span>* userinfo) {
  if (raw.size() > std::numeric_limits<std::uint32_t>::max()) return UrlError::Overflow;
  std::vector<std::size_t> origin;
  const std::string input = clean_input(raw, true, userinfo != nullptr ? &origin : nullptr);
  Url url;
  Parser parser(url, input, base, Parser::State::scheme_start);
  const auto failure = parser.run();
  if (userinfo != nullptr && parser.last_at && *parser.last_at > *parser.authority_begin) {
    // Back to where these bytes stood in the raw text: the span covers any tabs and line
    // feeds that the parser dropped inside it.
    *userinfo = Span{origin[*parser.authority_begin], origin[*parser.last_at]};
  }
  if (failure) return *failure;
  url.serialize();
  return url;
}

std::string Url::redacted_href() const {
  if (username_.empty() && password_.empty()) return href_;
  Url copy = *this;
  // A password without a user name also comes out as "***@", so the result does not tell which of
  // the two was set.
  copy.username_ = "***";
  copy.password_.clear();
  copy.serialize();
  return copy.href_;
}

const std::string& Url::host() const {
  require(host_.has_value(), "the URL has no host");
  return *host_;
}

std::optional<std::uint16_t> Url::port_or_default() const { return port_ ? port_ : default_port(scheme_); }

std::string Url::pathname() const {
  if (opaque_path_) return *opaque_path_;
  std::string out;
  for (const std::string& segment : path_) out += "/" + segment;
  return out;
}

void Url::set_path(std::string_view path) {
  // An opaque path is left untouched. For other URLs '?' and '#' in the argument become %3F and
  // %23, and the query and fragment the URL already has are kept.
  if (opaque_path_) return;
  path_.clear();
  const std::string input = clean_input(path, false);
  Parser parser(*this, input, nullptr, Parser::State::path_start);
  // From the path start state nothing can fail.
  require(!parser.run().has_value(), "the path setter failed");
  serialize();
}

bool Url::same_origin(const Url& other) const {
  // User information and path do not count. Parsing has already brought the host of a special URL
  // into one spelling, so comparing strings is enough.
  return scheme_ == other.scheme_ && host_ == other.host_ && port_or_default() == other.port_or_default();
}

void Url::serialize() {
  href_ = scheme_ + ":";
  if (host_) {
    href_ += "//";
    // A password alone is written as ":p@", with the user name left empty.
    if (!username_.empty() || !password_.empty()) {
      href_ += username_;
      if (!password_.empty()) href_ += ":" + password_;
      href_ += "@";
    }
    href_ += *host_;
    if (port_) href_ += ":" + std::to_string(*port_);
  }
  // A path that starts with an empty segment needs "/." when there is no host, or it would
  // read as an authority.
  if (!host_ && !opaque_path_ && path_.size() > 1 && path_.front().empty()) href_ += "/.";
  href_ += pathname();
  if (query_) href_ += "?" + *query_;
  if (fragment_) href_ += "#" + *fragment_;
}

// Every kind of parse failure becomes an empty result, so the caller learns that the reference is
// unusable but not why.
std::optional<Url> resolve_reference(const Url& base, std::string_view reference) {
  auto url = Url::parse(reference, base);
  if (!url) return std::nullopt;
  return std::move(url).value();
}

namespace {

// The user information of a scheme-relative text ("//user:password@host/..."), which no
// parse without a base reaches: up to the last "@" before the authority ends.
std::optional<std::pair<std::size_t, std::size_t>> scheme_relative_userinfo(std::string_view raw) {
  std::vector<std::size_t> origin;
  const std::string text = clean_input(raw, true, &origin);
  const auto slash = [](char c) { return c == '/' || c == '\\'; };
  if (text.size() < 2 || !slash(text[0]) || !slash(text[1])) return std::nullopt;
  const std::size_t begin = text.find_first_not_of("/\\");
  if (begin == std::string::npos) return std::nullopt;
  // Without a delimiter find_first_of gives npos, which min() turns into the text's end.
  const std::size_t end = std::min(text.find_first_of("/\\?#", begin), text.size());
  const std::size_t at = std::string_view(text).substr(begin, end - begin).rfind('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  // In "//u:p@h/x" the authority runs from 2 to 7 and its '@' is 3 bytes in, so the span is 2 to
  // 5, mapped back to the raw text.
  return std::pair{origin[begin], origin[begin + at]};
}

}  // namespace

std::string redacted_url_text(std::string_view text) {
  std::optional<std::pair<std::size_t, std::size_t>> userinfo;
  // The parse is made for its span, not for the URL. The second search runs only when the parse
  // failed and found no user information.
  if (!Url::parse_with(text, nullptr, &userinfo) && !userinfo) userinfo = scheme_relative_userinfo(text);
  if (!userinfo) return std::string(text);
  return std::string(text.substr(0, userinfo->first)) + "***" + std::string(text.substr(userinfo->second));
}

}  // namespace korvel::network
