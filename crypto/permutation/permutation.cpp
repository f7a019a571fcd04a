#include "crypto/permutation/permutation.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "crypto/support/error.hpp"

namespace korvel::crypto {
namespace {

// Bytes come in bulk from the operating-system-seeded generator; a large permutation makes
// one small draw per position. Bytes handed out are wiped from the buffer, since they decide
// the mixer's secret order.
class ThreadIndexSource {
 public:
  ~ThreadIndexSource() { secure_wipe(buffer_.data(), buffer_.size()); }

  // Uniform over [0, bound) by rejection: values in the incomplete last block of bound are
  // redrawn, so there is no modulo bias.
  std::uint64_t below(std::uint64_t bound) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = kMax - (kMax % bound + 1) % bound;  // largest accepted value
    for (;;) {
      const std::uint64_t v = next();
      if (v <= limit) return v % bound;
    }
  }

 private:
  std::uint64_t next() {
    if (used_ == buffer_.size()) {
      if (RAND_priv_bytes(buffer_.data(), static_cast<int>(buffer_.size())) != 1)
        throw InternalFault("the random generator could not be seeded");
      used_ = 0;
    }
    std::uint64_t v = 0;
    std::memcpy(&v, buffer_.data() + used_, sizeof v);
    secure_wipe(buffer_.data() + used_, sizeof v);
    used_ += sizeof v;
    return v;
  }

  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 4096;
};

ThreadIndexSource& thread_index_source() {
  thread_local ThreadIndexSource source;
  return source;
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
  auto& source = thread_index_source();
  for (std::uint64_t i = n; i-- > 1;) std::swap(entries[i], entries[source.below(i + 1)]);
  return Permutation(std::move(entries));
}

}  // namespace korvel::crypto
