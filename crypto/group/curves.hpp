#pragma once
// The four curves. Every operation of the library is a template over one of these tags;
// the task layer picks the instance by name once, at its entry (with_curve).
#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>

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

// The four curves in one order, the order in which files and lists number them.
template <class... C>
struct CurveList {};
using Curves = CurveList<Secp256k1, P256, P384, P521>;

template <class... C>
constexpr std::array<std::string_view, sizeof...(C)> names_of(CurveList<C...>) {
  return {C::name...};
}
inline constexpr auto curve_names = names_of(Curves{});

namespace detail {
template <class R, class Fn, class Unknown, class First, class... Rest>
R pick_curve(std::string_view name, Fn& fn, Unknown& unknown, CurveList<First, Rest...>) {
  if (name == First::name) return fn(First{});
  if constexpr (sizeof...(Rest) == 0) {
    return unknown();
  } else {
    return pick_curve<R>(name, fn, unknown, CurveList<Rest...>{});
  }
}
}  // namespace detail

// fn(C{}) for the curve of that name, matched byte for byte (no case folding, no trimming);
// unknown() for any other name, converted to fn's result. This is where a curve name from
// outside picks an instance of the library.
template <class Fn, class Unknown>
auto with_curve(std::string_view name, Fn&& fn, Unknown&& unknown) -> decltype(fn(Secp256k1{})) {
  return detail::pick_curve<decltype(fn(Secp256k1{}))>(name, fn, unknown, Curves{});
}

// Instantiates a template for the four curves of Curves: KORVEL_FOR_EACH_CURVE(MACRO) expands MACRO(C).
#define KORVEL_FOR_EACH_CURVE(M) M(::korvel::crypto::Secp256k1) M(::korvel::crypto::P256) M(::korvel::crypto::P384) M(::korvel::crypto::P521)

}  // namespace korvel::crypto
