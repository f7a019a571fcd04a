#pragma once
// Constant-time inversion modulo an odd 256-bit modulus by Bernstein and Yang's divsteps
// ("Fast constant-time gcd computation and modular inversion", 2019), for secp256k1's field.
// It takes about a third of the time of the exponentiation a^(p−2), which costs a squaring
// per bit.
//
// - The numbers are five signed limbs of radix 2^62 (f, g up to 2^256 in absolute value).
// - Ten batches of 59 divsteps (590 in all, enough for 256-bit inputs with δ starting at
//   1/2) each run on the low 64 bits of f and g only and yield a 2×2 matrix scaled by 2^62,
//   which is then applied to the full f, g and to the cofactors d, e modulo the modulus.
// - No branch or memory index depends on the input: every step is masks and shifts, and the
//   number of steps is fixed. The inverse of 0 is 0.
#include <cstddef>
#include <cstdint>

#include "crypto/group/fast/limbs.hpp"

namespace korvel::crypto::fast {

__extension__ typedef __int128 i128;

namespace divsteps {

inline constexpr std::uint64_t kMask62 = (std::uint64_t{1} << 62) - 1;

constexpr void to_signed(const Limbs<4>& a, std::int64_t (&out)[5]) {
  out[0] = static_cast<std::int64_t>(a[0] & kMask62);
  out[1] = static_cast<std::int64_t>(((a[0] >> 62) | (a[1] << 2)) & kMask62);
  out[2] = static_cast<std::int64_t>(((a[1] >> 60) | (a[2] << 4)) & kMask62);
  out[3] = static_cast<std::int64_t>(((a[2] >> 58) | (a[3] << 6)) & kMask62);
  out[4] = static_cast<std::int64_t>(a[3] >> 56);
}

// The modulus in radix 2^62 and its inverse mod 2^62.
struct Constants {
  std::int64_t modulus[5];
  std::uint64_t inverse62;
};
constexpr Constants make_constants(const Limbs<4>& m) {
  Constants c{};
  to_signed(m, c.modulus);
  std::uint64_t inv = m[0];  // right in 3 bits for odd m; each step doubles that
  for (int i = 0; i < 5; ++i) inv *= 2 - m[0] * inv;
  c.inverse62 = inv & kMask62;
  return c;
}

}  // namespace divsteps

// Prime::value is the modulus.
template <class Prime>
class DivstepInverse {
 public:
  // a^(−1) mod m for a below m, in saturated 64-bit limbs; 0 for 0. The result is below m.
  static Limbs<4> invert(const Limbs<4>& a) {
    std::int64_t f[5], g[5], d[5] = {0, 0, 0, 0, 0}, e[5] = {1, 0, 0, 0, 0};
    divsteps::to_signed(Prime::value, f);
    divsteps::to_signed(a, g);
    std::int64_t zeta = -1;  // −(δ + 1/2), δ = 1/2
    for (int batch = 0; batch < 10; ++batch) {
      Matrix t;
      zeta = divsteps_59(zeta, static_cast<std::uint64_t>(f[0]), static_cast<std::uint64_t>(g[0]), t);
      update_de(d, e, t);
      update_fg(f, g, t);
    }
    // Now g = 0 and f = ±1 (the gcd up to sign; for a = 0, f = m and d = 0): the inverse is
    // ±d, with d in (−2m, m).
    const std::int64_t f_negative = f[4] >> 63;
    for (std::int64_t& limb : d) limb = (limb ^ f_negative) - f_negative;
    carry(d);
    // (−2m, 2m) → [0, 2m) by m added twice where negative (2m's limbs would overflow), then
    // [0, m).
    for (int twice = 0; twice < 2; ++twice) {
      const std::int64_t negative = d[4] >> 63;
      for (std::size_t i = 0; i < 5; ++i) d[i] += kModulusSigned[i] & negative;
      carry(d);
    }
    std::int64_t reduced[5];
    for (std::size_t i = 0; i < 5; ++i) reduced[i] = d[i] - kModulusSigned[i];
    carry(reduced);
    const std::int64_t keep = reduced[4] >> 63;  // d < m
    for (std::size_t i = 0; i < 5; ++i) d[i] = (d[i] & keep) | (reduced[i] & ~keep);
    Limbs<4> out = from_signed(d);
    secure_clear(reduced);
    secure_clear(f);
    secure_clear(g);
    secure_clear(d);
    secure_clear(e);
    return out;
  }

 private:
  static constexpr std::uint64_t kMask62 = divsteps::kMask62;
  struct Matrix {
    std::int64_t u, v, q, r;
  };

  template <std::size_t N>
  static void secure_clear(std::int64_t (&v)[N]) {
    volatile std::int64_t* p = v;
    for (std::size_t i = 0; i < N; ++i) p[i] = 0;
  }

  static constexpr divsteps::Constants kConstants = divsteps::make_constants(Prime::value);
  static constexpr const std::int64_t (&kModulusSigned)[5] = kConstants.modulus;

  // From limbs 0..3 in [0, 2^62) and a top limb with the value below 2^256.
  static Limbs<4> from_signed(const std::int64_t (&a)[5]) {
    const auto u = [&](std::size_t i) { return static_cast<std::uint64_t>(a[i]); };
    return {u(0) | (u(1) << 62), (u(1) >> 2) | (u(2) << 60), (u(2) >> 4) | (u(3) << 58), (u(3) >> 6) | (u(4) << 56)};
  }

  // Limbs 0..3 into [0, 2^62), the excess carried (signed) into the top limb.
  static void carry(std::int64_t (&a)[5]) {
    for (std::size_t i = 0; i < 4; ++i) {
      a[i + 1] += a[i] >> 62;
      a[i] &= static_cast<std::int64_t>(kMask62);
    }
  }
  // 59 divsteps on the low bits of f and g. The matrix t maps (f, g) to 2^62·(f', g').
  static std::int64_t divsteps_59(std::int64_t zeta, std::uint64_t f, std::uint64_t g, Matrix& t) {
    std::uint64_t u = 8, v = 0, q = 0, r = 8;  // 8 = 2^3: 59 doublings make 2^62
    for (int i = 0; i < 59; ++i) {
      // δ > 0 exactly when ζ < 0; a swap happens where also g is odd.
      std::uint64_t c1 = static_cast<std::uint64_t>(zeta >> 63);
      const std::uint64_t c2 = 0 - (g & 1);
      // g += ±f where g is odd (−f when δ > 0), and its row likewise.
      g += ((f ^ c1) - c1) & c2;
      q += ((u ^ c1) - c1) & c2;
      r += ((v ^ c1) - c1) & c2;
      c1 &= c2;
      // On a swap, f takes the old g (now g − f, plus f) and δ becomes 1 − δ; else δ + 1.
      zeta = (zeta ^ static_cast<std::int64_t>(c1)) - 1;
      f += g & c1;
      u += q & c1;
      v += r & c1;
      g >>= 1;
      u <<= 1;
      v <<= 1;
    }
    t = {static_cast<std::int64_t>(u), static_cast<std::int64_t>(v), static_cast<std::int64_t>(q),
         static_cast<std::int64_t>(r)};
    return zeta;
  }

  // (f, g) = (u·f + v·g, q·f + r·g) / 2^62, exactly.
  static void update_fg(std::int64_t (&f)[5], std::int64_t (&g)[5], const Matrix& t) {
    i128 cf = static_cast<i128>(t.u) * f[0] + static_cast<i128>(t.v) * g[0];
    i128 cg = static_cast<i128>(t.q) * f[0] + static_cast<i128>(t.r) * g[0];
    cf >>= 62;
    cg >>= 62;
    for (std::size_t i = 1; i < 5; ++i) {
      cf += static_cast<i128>(t.u) * f[i] + static_cast<i128>(t.v) * g[i];
      cg += static_cast<i128>(t.q) * f[i] + static_cast<i128>(t.r) * g[i];
      f[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cf) & kMask62);
      g[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cg) & kMask62);
      cf >>= 62;
      cg >>= 62;
    }
    f[4] = static_cast<std::int64_t>(cf);
    g[4] = static_cast<std::int64_t>(cg);
  }

  // (d, e) = (u·d + v·e, q·d + r·e) / 2^62 mod m, each kept in (−2m, m): multiples of m are
  // added first to make the sums non-negative where d or e is negative, then the multiple of
  // m that clears the low 62 bits.
  static void update_de(std::int64_t (&d)[5], std::int64_t (&e)[5], const Matrix& t) {
    const std::int64_t sd = d[4] >> 63, se = e[4] >> 63;
    std::int64_t md = (t.u & sd) + (t.v & se);
    std::int64_t me = (t.q & sd) + (t.r & se);
    i128 cd = static_cast<i128>(t.u) * d[0] + static_cast<i128>(t.v) * e[0];
    i128 ce = static_cast<i128>(t.q) * d[0] + static_cast<i128>(t.r) * e[0];
    md -= static_cast<std::int64_t>((kConstants.inverse62 * static_cast<std::uint64_t>(cd) + static_cast<std::uint64_t>(md)) & kMask62);
    me -= static_cast<std::int64_t>((kConstants.inverse62 * static_cast<std::uint64_t>(ce) + static_cast<std::uint64_t>(me)) & kMask62);
    cd += static_cast<i128>(kModulusSigned[0]) * md;
    ce += static_cast<i128>(kModulusSigned[0]) * me;
    cd >>= 62;
    ce >>= 62;
    for (std::size_t i = 1; i < 5; ++i) {
      cd += static_cast<i128>(t.u) * d[i] + static_cast<i128>(t.v) * e[i] + static_cast<i128>(kModulusSigned[i]) * md;
      ce += static_cast<i128>(t.q) * d[i] + static_cast<i128>(t.r) * e[i] + static_cast<i128>(kModulusSigned[i]) * me;
      d[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cd) & kMask62);
      e[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(ce) & kMask62);
      cd >>= 62;
      ce >>= 62;
    }
    d[4] = static_cast<std::int64_t>(cd);
    e[4] = static_cast<std::int64_t>(ce);
  }
};

}  // namespace korvel::crypto::fast
