/*
 * Converts points and scalars to and from hex text. Writers build big-endian bytes and pass them
 * to hex_encode. Readers check the form of the text first and only then call the arithmetic layer,
 * so a malformed text and a well-formed one with no valid value give different messages. The point
 * reader decodes all its hex at once and reports one encoding error, while the scalar reader walks
 * the digits itself so that it can name the bad character and its position.
 */
#include "crypto/group/text.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {
namespace {

constexpr char kDigits[] = "0123456789abcdef";
constexpr const char* kPointEncodingError = "elliptic curve point encoding error";
constexpr const char* kPointNotOnCurve = "Failed to decode to valid point on the curve";

// Returns the digit's value, or -1, which no digit yields, so callers test for a negative result
// before they combine digits.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes hex of either case; empty on an odd length or a non-hex character.
std::optional<std::vector<std::uint8_t>> hex_decode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = hex_value(static_cast<unsigned char>(text[2 * i]));
    const int lo = hex_value(static_cast<unsigned char>(text[2 * i + 1]));
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

// Two bytes reach code points up to 0x7FF, enough for any single byte value: 0xE9 becomes 0xC3
// 0xA9.
void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The byte as a character literal: the character whose code is the byte's value, quoted and
// escaped so that the message is always printable UTF-8.
std::string char_literal(unsigned char byte) {
  std::string out = "'";
  switch (byte) {
    case '\'': out += "\\'"; break;
    case '\\': out += "\\\\"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case '\n': out += "\\n"; break;
    case '\0': out += "\\0"; break;
    default: {
      // Bytes 0x80 to 0x9F are control characters too when read as code points, so they are
      // escaped rather than encoded.
      const bool control = byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
      const bool invisible = byte == 0xA0 || byte == 0xAD;  // no-break space, soft hyphen
      if (control || invisible) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\u{%x}", byte);
        out += buf;
      } else {
        append_utf8(out, byte);
      }
    }
  }
  out += "'";
  return out;
}

}  // namespace

std::string hex_encode(std::span<const std::uint8_t> bytes) {
  std::string out(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

template <class C>
std::string point_to_hex(const CurvePoint<C>& p) {
  if (p.infinity) return "00";
  std::array<std::uint8_t, 1 + C::width> sec1{};
  // The tag is 02 for an even y and 03 for an odd one; the last byte holds y's lowest bit because
  // coordinates are big-endian.
  sec1[0] = static_cast<std::uint8_t>(0x02 | (p.y[C::width - 1] & 1));
  std::copy(p.x.begin(), p.x.end(), sec1.begin() + 1);
  return hex_encode(sec1);
}

template <class C>
Result<CurvePoint<C>> point_from_hex(std::string_view text) {
  constexpr std::size_t w = C::width;
  // The longest accepted form is the uncompressed one, 130 characters at width 32; checking first
  // keeps an oversized text from being decoded at all.
  if (text.size() > 2 * (1 + 2 * w)) return ChainedError(kPointEncodingError);
  const auto bytes = hex_decode(text);
  // An empty text decodes to no bytes without failing, so it must be caught before the tag is
  // read.
  if (!bytes || bytes->empty()) return ChainedError(kPointEncodingError);
  const std::uint8_t tag = (*bytes)[0];
  std::size_t expected = 0;
  switch (tag) {
    case 0x00: expected = 1; break;
    // Tag 05 carries x alone, like 02 and 03, but states no parity; the decoder picks the root.
    case 0x02: case 0x03: case 0x05: expected = 1 + w; break;
    case 0x04: expected = 1 + 2 * w; break;
    default: return ChainedError(kPointEncodingError);
  }
  if (bytes->size() != expected) return ChainedError(kPointEncodingError);
  auto point = point_from_sec1<C>(*bytes);
  if (!point) return ChainedError(kPointNotOnCurve);
  return *point;
}

template <class C>
std::string scalar_to_hex(const CurveScalar<C>& k) {
  return hex_encode(k.be);
}

template <class C>
Result<CurveScalar<C>> scalar_from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return ChainedError("Odd number of digits");
  if (text.size() != 2 * C::width) return ChainedError("Invalid string length");
  std::array<std::uint8_t, C::width> bytes{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = hex_value(static_cast<unsigned char>(text[i]));
    if (v < 0) {
      return ChainedError("Invalid character " + char_literal(static_cast<unsigned char>(text[i])) + " at position " +
                          std::to_string(i));
    }
    // The high digit is stored first and the low one joined to it: 'a' then '7' gives 0xA0, then
    // 0xA7.
    bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] | (i % 2 == 0 ? v << 4 : v));
  }
  auto scalar = scalar_from_be_bytes<C>(std::span<const std::uint8_t, C::width>(bytes));
  secure_wipe(bytes.data(), bytes.size());
  if (!scalar) return ChainedError("Failed to decode scalar from hex");
  return *scalar;
}

#define KORVEL_INSTANTIATE(C)                                                              \
  template std::string point_to_hex<C>(const CurvePoint<C>&);                              \
  template Result<CurvePoint<C>> point_from_hex<C>(std::string_view);                      \
  template std::string scalar_to_hex<C>(const CurveScalar<C>&);                            \
  template Result<CurveScalar<C>> scalar_from_hex<C>(std::string_view);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
