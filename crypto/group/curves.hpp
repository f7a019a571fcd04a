#pragma once
// The four curves. Every operation of the library is a template over one of these tags;
// the task layer picks the instance by name once, at its entry (with_curve).
#include <cstddef>
#include <string_view>
#include <utility>

namespace korvel::crypto {

enum class Digest { sha256, sha384, sha512 };

struct Secp256k1 {
  static constexpr std::string_view name = "secp256k1";
  static constexpr std::size_t width = 32;
  static constexpr Digest digest = Digest::sha256;
  static constexpr bool nist = false;
};
struct P256 {
  static constexpr std::string_view name = "secp256r1";
  static constexpr std::size_t width = 32;
  static constexpr Digest digest = Digest::sha256;
  static constexpr bool nist = true;
};
struct P384 {
  static constexpr std::string_view name = "secp384r1";
  static constexpr std::size_t width = 48;
  static constexpr Digest digest = Digest::sha384;
  static constexpr bool nist = true;
};
struct P521 {
  static constexpr std::string_view name = "secp521r1";
  static constexpr std::size_t width = 66;
  static constexpr Digest digest = Digest::sha512;
  static constexpr bool nist = true;
};

template <class C>
concept Curve = requires {
  { C::name } -> std::convertible_to<std::string_view>;
  { C::width } -> std::convertible_to<std::size_t>;
};

// Calls fn(C{}) for the curve of that name; returns false (and calls nothing) for any other name.
template <class Fn>
bool with_curve(std::string_view name, Fn&& fn) {
  if (name == Secp256k1::name) return fn(Secp256k1{}), true;
  if (name == P256::name) return fn(P256{}), true;
  if (name == P384::name) return fn(P384{}), true;
  if (name == P521::name) return fn(P521{}), true;
  return false;
}

// Instantiates a template for the four curves: KORVEL_FOR_EACH_CURVE(MACRO) expands MACRO(C).
#define KORVEL_FOR_EACH_CURVE(M) M(::korvel::crypto::Secp256k1) M(::korvel::crypto::P256) M(::korvel::crypto::P384) M(::korvel::crypto::P521)

}  // namespace korvel::crypto
