#pragma once
// JSON values compared kind by kind: the library's == takes the integer 1 and the float 1.0 for
// one value, the unsigned 0 and the signed 0 too, and 0.0 for -0.0.
#include <bit>
#include <cstdint>

#include "src/bridge/call.hpp"

namespace korvel::app::testing {

inline bool same_json(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
  }
  if (!a.is_structured()) return a == b;
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (a.is_object() && x.key() != y.key()) return false;
    if (!same_json(*x, *y)) return false;
  }
  return true;
}

}  // namespace korvel::app::testing
