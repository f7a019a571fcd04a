#include "crypto/permutation/permutation.hpp"

#include <limits>
#include <utility>

#include "crypto/support/error.hpp"
#include "crypto/support/random_bytes.hpp"

namespace korvel::crypto {
namespace {

// Uniform over [0, bound) by rejection: values in the incomplete last block of bound are
// redrawn, so there is no modulo bias. The draws come from the thread's private random bytes,
// wiped as they are handed out, since they decide the mixer's secret order.
std::uint64_t random_below(std::uint64_t bound) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t limit = kMax - (kMax % bound + 1) % bound;  // largest accepted value
  for (;;) {
    const std::uint64_t v = random_u64();
    if (v <= limit) return v % bound;
  }
}

}  // namespace

Permutation::Permutation(std::vector<std::uint64_t> entries)
    : entries_(std::span<const std::uint64_t>(entries)) {
  secure_wipe(entries.data(), entries.size() * sizeof(std::uint64_t));
  require_entries();
}

Permutation::Permutation(SecretVector<std::uint64_t> entries) : entries_(std::move(entries)) { require_entries(); }

void Permutation::require_entries() const {
  std::vector<bool> seen(entries_.size(), false);
  for (const std::uint64_t e : entries_) {
    require(e < entries_.size() && !seen[e], "a permutation must hold each of 0 .. n-1 exactly once");
    seen[e] = true;
  }
}

Permutation random_permutation(std::uint64_t n) {
  SecretVector<std::uint64_t> entries(n);
  for (std::uint64_t i = 0; i < n; ++i) entries[i] = i;
  for (std::uint64_t i = n; i-- > 1;) std::swap(entries[i], entries[random_below(i + 1)]);
  return Permutation(std::move(entries));
}

}  // namespace korvel::crypto
