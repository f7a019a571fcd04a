#pragma once
// Typed-test helpers shared by the library's tests.
#include <gtest/gtest.h>

#include "crypto/group/curves.hpp"

namespace korvel::crypto {
using AllCurves = ::testing::Types<Secp256k1, P256, P384, P521>;

struct CurveNames {
  template <class C>
  static std::string GetName(int) { return std::string(C::name); }
};
}  // namespace korvel::crypto
