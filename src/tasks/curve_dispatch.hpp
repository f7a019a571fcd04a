#pragma once
// The task layer's choice of curve: the name the front end sent selects one instance of the
// library, once, at the entry of each worker routine. A name must be exactly one of the four,
// byte for byte (no case folding, no trimming); any other fails before anything is parsed.
#include <string_view>

#include "crypto/group/curves.hpp"
#include "crypto/support/error.hpp"

namespace korvel::tasks {

inline constexpr const char* unsupported_curve_text = "unsupported curve";

// fn(C{}) for the named curve; `fn` returns a Result<T>, and an unknown name gives that
// Result's error "unsupported curve" without calling it.
template <class Fn>
auto with_named_curve(std::string_view name, Fn&& fn) -> decltype(fn(crypto::Secp256k1{})) {
  // All four names are nine bytes long; anything else cannot match.
  if (name.size() == 9) {
    if (name == crypto::Secp256k1::name) return fn(crypto::Secp256k1{});
    if (name == crypto::P256::name) return fn(crypto::P256{});
    if (name == crypto::P384::name) return fn(crypto::P384{});
    if (name == crypto::P521::name) return fn(crypto::P521{});
  }
  return ChainedError(unsupported_curve_text);
}

}  // namespace korvel::tasks
