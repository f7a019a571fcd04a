/*
 * Serves random bytes from a 4096-byte buffer that each thread owns, so no lock is taken here.
 * Both public functions copy out of it through fill, which wipes what it copied and refills when
 * nothing is left.
 */
#include "crypto/support/random_bytes.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>

#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {
namespace {

class ThreadRandom {
 public:
  ~ThreadRandom() { secure_wipe(buffer_.data(), buffer_.size()); }

  void fill(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
      if (used_ == buffer_.size()) refill();
      // A draw may span refills: with 6 bytes left, a draw of 8 takes 6, refills, then takes 2.
      const std::size_t take = std::min(size, buffer_.size() - used_);
      std::copy_n(buffer_.data() + used_, take, out);
      secure_wipe(buffer_.data() + used_, take);
      used_ += take;
      out += take;
      size -= take;
    }
  }

 private:
  void refill() {
    // On failure used_ keeps marking the buffer as spent, so the next draw tries again.
    if (RAND_priv_bytes(buffer_.data(), static_cast<int>(buffer_.size())) != 1)
      throw InternalFault("the random generator could not be seeded");
    used_ = 0;
  }

  std::array<std::uint8_t, 4096> buffer_{};
  // Starts as spent, so the first draw refills instead of handing out the initial zeros.
  std::size_t used_ = 4096;
};

ThreadRandom& thread_random() {
  thread_local ThreadRandom generator;
  return generator;
}

}  // namespace

void random_bytes(std::span<std::uint8_t> out) { thread_random().fill(out.data(), out.size()); }

std::uint64_t random_u64() {
  std::uint64_t v = 0;
  thread_random().fill(reinterpret_cast<std::uint8_t*>(&v), sizeof v);
  return v;
}

}  // namespace korvel::crypto
