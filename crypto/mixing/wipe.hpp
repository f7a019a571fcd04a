#pragma once
// Wiping of a mix's secrets (the permutation's images, blinders, re-encryption randomness)
// when they are released, on success and on error alike.
#include <utility>
#include <vector>

#include "crypto/group/text.hpp"
#include "crypto/group/values.hpp"

namespace korvel::crypto {

template <class C>
void wipe_scalars(std::vector<CurveScalar<C>>& scalars) {
  for (auto& s : scalars) wipe(s);
}

template <class C>
void wipe_pairs(std::vector<ExponentPair<C>>& pairs) {
  for (auto& p : pairs) wipe(p.k);
}

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { f_(); }

 private:
  F f_;
};

}  // namespace korvel::crypto
