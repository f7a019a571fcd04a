#include "crypto/group/random.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "crypto/group/arithmetic.hpp"
#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {
namespace {

// Random bytes come in bulk from the thread's own generator: one small call per draw would
// dominate the cost of a draw.
class ThreadRandom {
 public:
  ~ThreadRandom() { secure_wipe(buffer_.data(), buffer_.size()); }
  void fill(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
      if (used_ == buffer_.size()) refill();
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
    if (RAND_priv_bytes(buffer_.data(), static_cast<int>(buffer_.size())) != 1)
      throw InternalFault("the random generator could not be seeded");
    used_ = 0;
  }
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 4096;
};

ThreadRandom& thread_random() {
  thread_local ThreadRandom generator;
  return generator;
}

}  // namespace

template <class C>
CurveScalar<C> random_scalar() {
  // Bits above the order's top bit could never give a value below it: clearing them keeps the
  // draw uniform and spares P-521 127 of every 128 rejected draws.
  const std::uint8_t top_mask = static_cast<std::uint8_t>(0xFFu >> std::countl_zero(group_order<C>()[0]));
  std::array<std::uint8_t, C::width> bytes{};
  for (;;) {
    thread_random().fill(bytes.data(), bytes.size());
    bytes[0] &= top_mask;
    auto scalar = scalar_from_be_bytes<C>(std::span<const std::uint8_t, C::width>(bytes));
    if (scalar) {
      secure_wipe(bytes.data(), bytes.size());
      return *scalar;
    }
  }
}

template <class C>
CurveScalar<C> random_nonzero_scalar() {
  CurveScalar<C> k;
  do {
    k = random_scalar<C>();
  } while (scalar_is_zero(k));
  return k;
}

template <class C>
ExponentPair<C> random_exponent_pair(std::optional<CurveScalar<C>> k) {
  if (!k) k = random_nonzero_scalar<C>();
  ExponentPair<C> pair{*k, generator_mul(*k)};
  secure_wipe(k->be.data(), k->be.size());
  return pair;
}

#define KORVEL_INSTANTIATE(C)                        \
  template CurveScalar<C> random_scalar<C>();         \
  template CurveScalar<C> random_nonzero_scalar<C>(); \
  template ExponentPair<C> random_exponent_pair<C>(std::optional<CurveScalar<C>>);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
