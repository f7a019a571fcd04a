#pragma once
// The constants of the four curves for the fast backend (SEC 2, FIPS 186): the field and
// its prime, the order n, the coefficient a (0 or −3), b and the generator G. The tests check
// them against OpenSSL's. Each prime carries the addition chains of its inversion (p − 2,
// except secp256k1's, which inverts by divsteps) and square root ((p + 1)/4); x_k below names
// the register holding a^(2^k − 1).
#include <string_view>
#include <type_traits>

#include "crypto/group/curves.hpp"
#include "crypto/group/fast/field.hpp"
#include "crypto/group/fast/field_asm.hpp"
#include "crypto/group/fast/field_p521.hpp"
#include "crypto/group/fast/field_secp256k1.hpp"
#include "crypto/group/fast/limbs.hpp"

namespace korvel::crypto::fast {

template <class C>
struct CurveParams;

// The base chain makes, in registers 1 to 11: x2 x3 x6 x9 x11 x22 x44 x88 x176 x220 x223.
inline constexpr ChainStep kSecp256k1Base[] = {{1, 0, 1, 0},   {2, 1, 1, 0},   {3, 2, 3, 2},   {4, 3, 3, 2},
                                               {5, 4, 2, 1},   {6, 5, 11, 5},  {7, 6, 22, 6},  {8, 7, 44, 7},
                                               {9, 8, 88, 8},  {10, 9, 44, 7}, {11, 10, 3, 2}};
struct Secp256k1Prime {
  static constexpr Limbs<4> value = from_hex<4>("fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f");
  static constexpr std::array<ChainStep, 14> sqrt_chain = {{
      kSecp256k1Base[0], kSecp256k1Base[1], kSecp256k1Base[2], kSecp256k1Base[3], kSecp256k1Base[4],
      kSecp256k1Base[5], kSecp256k1Base[6], kSecp256k1Base[7], kSecp256k1Base[8], kSecp256k1Base[9],
      kSecp256k1Base[10], {12, 11, 23, 6}, {12, 12, 6, 1}, {12, 12, 2, kNoFactor}}};
};
struct Secp256k1Order {
  static constexpr Limbs<4> value = from_hex<4>("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
};
template <>
struct CurveParams<Secp256k1> {
  using Field = FieldSecp256k1<Secp256k1Prime>;
  using Order = Secp256k1Order;
  static constexpr bool a_is_minus_3 = false;
  static constexpr std::string_view b = "7";
  static constexpr std::string_view gx = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
  static constexpr std::string_view gy = "483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08ffb10d4b8";
};

// Runs of p − 2: 32 ones, 31 zeros, 1, 96 zeros, 94 ones, 0, 1. The base chain makes, in
// registers 1 to 7: x2 x3 x6 x12 x15 x30 x32.
inline constexpr ChainStep kP256Base[] = {{1, 0, 1, 0}, {2, 1, 1, 0},  {3, 2, 3, 2}, {4, 3, 6, 3},
                                          {5, 4, 3, 2}, {6, 5, 15, 5}, {7, 6, 2, 1}};
struct P256Prime {
  static constexpr Limbs<4> value = from_hex<4>("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
  // a·b/2^256 mod p. As p = −1 mod 2^64, the Montgomery multiplier of each step is the low
  // word itself, and of p's limbs (2^64 − 1, 2^32 − 1, 0, 2^64 − 2^32 + 1) the first only
  // carries that word up and the third is zero: two products per step instead of four.
  // Only the branch and the assembly are inlined: the portable code is called, so that a
  // formula's values can stay in registers across its products.
  [[gnu::always_inline]] static constexpr Limbs<4> mul(const Limbs<4>& a, const Limbs<4>& b) {
    if (std::is_constant_evaluated()) return mul_portable(a, b);
#ifdef KORVEL_FAST_ADX
    if (use_adx) return p256_mul_adx(a, b);
#endif
    return mul_call(a, b);
  }
  [[gnu::always_inline]] static constexpr Limbs<4> sqr(const Limbs<4>& a) {
    if (std::is_constant_evaluated()) return mul_portable(a, a);
#ifdef KORVEL_FAST_ADX
    if (use_adx) return p256_sqr_adx(a);
#endif
    return mul_call(a, a);
  }
  // Sums and differences in registers on the assembly path.
  [[gnu::always_inline]] static Limbs<4> add(const Limbs<4>& a, const Limbs<4>& b) {
#ifdef KORVEL_FAST_ADX
    if (use_adx) return p256_add_asm(a, b);
#endif
    return add_call(a, b);
  }
  [[gnu::always_inline]] static Limbs<4> sub(const Limbs<4>& a, const Limbs<4>& b) {
#ifdef KORVEL_FAST_ADX
    if (use_adx) return p256_sub_asm(a, b);
#endif
    return sub_call(a, b);
  }
  [[gnu::noinline]] static Limbs<4> mul_call(const Limbs<4>& a, const Limbs<4>& b) { return mul_portable(a, b); }
  [[gnu::noinline]] static Limbs<4> add_call(const Limbs<4>& a, const Limbs<4>& b) { return mod_add(a, b, value); }
  [[gnu::noinline]] static Limbs<4> sub_call(const Limbs<4>& a, const Limbs<4>& b) {
    return Montgomery<P256Prime>::sub(a, b);
  }
  static constexpr Limbs<4> mul_portable(const Limbs<4>& a, const Limbs<4>& b) {
    constexpr std::uint64_t p1 = 0x00000000FFFFFFFF, p3 = 0xFFFFFFFF00000001;
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
      // t += a·b_i (t below 2p before, below 2^256 + 2^64·p after: five words and a bit).
      u128 s = static_cast<u128>(a[0]) * b[i] + t0;
      t0 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(a[1]) * b[i] + t1 + static_cast<std::uint64_t>(s >> 64);
      t1 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(a[2]) * b[i] + t2 + static_cast<std::uint64_t>(s >> 64);
      t2 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(a[3]) * b[i] + t3 + static_cast<std::uint64_t>(s >> 64);
      t3 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(t4) + static_cast<std::uint64_t>(s >> 64);
      t4 = static_cast<std::uint64_t>(s);
      const std::uint64_t t5 = static_cast<std::uint64_t>(s >> 64);
      // (t + q·p)/2^64 with q = t0: the low word becomes 0 and carries q.
      const std::uint64_t q = t0;
      s = static_cast<u128>(q) * p1 + t1 + q;
      t0 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(t2) + static_cast<std::uint64_t>(s >> 64);
      t1 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(q) * p3 + t3 + static_cast<std::uint64_t>(s >> 64);
      t2 = static_cast<std::uint64_t>(s);
      s = static_cast<u128>(t4) + static_cast<std::uint64_t>(s >> 64);
      t3 = static_cast<std::uint64_t>(s);
      t4 = t5 + static_cast<std::uint64_t>(s >> 64);
    }
    // t < 2p: one conditional subtraction.
    Limbs<4> low = {t0, t1, t2, t3}, reduced{};
    const std::uint64_t borrow = sub_borrow(reduced, low, value);
    fast::select(low, reduced, mask_of_bit(t4 | (borrow ^ 1)));
    return low;
  }
  static constexpr std::array<ChainStep, 12> inverse_chain = {{
      kP256Base[0], kP256Base[1], kP256Base[2], kP256Base[3], kP256Base[4], kP256Base[5], kP256Base[6],
      {8, 7, 32, 0}, {8, 8, 128, 7}, {8, 8, 32, 7}, {8, 8, 30, 6}, {8, 8, 2, 0}}};
  static constexpr std::array<ChainStep, 10> sqrt_chain = {{
      kP256Base[0], kP256Base[1], kP256Base[2], kP256Base[3], kP256Base[4], kP256Base[5], kP256Base[6],
      {8, 7, 32, 0}, {8, 8, 96, 0}, {8, 8, 94, kNoFactor}}};
};
struct P256Order {
  static constexpr Limbs<4> value = from_hex<4>("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
};
template <>
struct CurveParams<P256> {
  using Field = MontgomeryField<P256Prime, 32>;
  using Order = P256Order;
  static constexpr bool a_is_minus_3 = true;
  static constexpr std::string_view b = "5ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b";
  static constexpr std::string_view gx = "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296";
  static constexpr std::string_view gy = "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5";
};

// Runs of p − 2: 255 ones, 0, 32 ones, 64 zeros, 30 ones, 0, 1. The base chain makes, in
// registers 1 to 11: x2 x3 x6 x12 x15 x30 x60 x120 x240 x255 x32.
inline constexpr ChainStep kP384Base[] = {{1, 0, 1, 0},  {2, 1, 1, 0},  {3, 2, 3, 2},   {4, 3, 6, 3},
                                          {5, 4, 3, 2},  {6, 5, 15, 5}, {7, 6, 30, 6},  {8, 7, 60, 7},
                                          {9, 8, 120, 8}, {10, 9, 15, 5}, {11, 6, 2, 1}};
struct P384Prime {
  static constexpr Limbs<6> value = from_hex<6>(
      "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000ffffffff");
  // The Montgomery product, in assembly where the processor has mulx and adx.
  [[gnu::always_inline]] static constexpr Limbs<6> mul(const Limbs<6>& a, const Limbs<6>& b) {
#ifdef KORVEL_FAST_ADX
    if (!std::is_constant_evaluated() && use_adx) return mont6_mul_adx(a, b, value, Montgomery<P384Prime>::m_inv);
#endif
    return Montgomery<P384Prime>::mul(a, b);
  }
  static constexpr std::array<ChainStep, 14> inverse_chain = {{
      kP384Base[0], kP384Base[1], kP384Base[2], kP384Base[3], kP384Base[4], kP384Base[5], kP384Base[6],
      kP384Base[7], kP384Base[8], kP384Base[9], kP384Base[10], {12, 10, 33, 11}, {12, 12, 94, 6}, {12, 12, 2, 0}}};
  static constexpr std::array<ChainStep, 14> sqrt_chain = {{
      kP384Base[0], kP384Base[1], kP384Base[2], kP384Base[3], kP384Base[4], kP384Base[5], kP384Base[6],
      kP384Base[7], kP384Base[8], kP384Base[9], kP384Base[10], {12, 10, 33, 11}, {12, 12, 64, 0},
      {12, 12, 30, kNoFactor}}};
};
struct P384Order {
  static constexpr Limbs<6> value = from_hex<6>(
      "ffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973");
};
template <>
struct CurveParams<P384> {
  using Field = MontgomeryField<P384Prime, 48>;
  using Order = P384Order;
  static constexpr bool a_is_minus_3 = true;
  static constexpr std::string_view b =
      "b3312fa7e23ee7e4988e056be3f82d19181d9c6efe8141120314088f5013875ac656398d8a2ed19d2a85c8edd3ec2aef";
  static constexpr std::string_view gx =
      "aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7";
  static constexpr std::string_view gy =
      "3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f";
};

struct P521Order {
  static constexpr Limbs<9> value = from_hex<9>(
      "1fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffa51868783bf2f966b7fcc0148f709a5d03bb5c9b8899c4"
      "7aebb6fb71e91386409");
};
template <>
struct CurveParams<P521> {
  using Field = Field521;
  using Order = P521Order;
  static constexpr bool a_is_minus_3 = true;
  static constexpr std::string_view b =
      "51953eb9618e1c9a1f929a21a0b68540eea2da725b99b315f3b8b489918ef109e156193951ec7e937b1652c0bd3bb1bf073573df883d2c34"
      "f1ef451fd46b503f00";
  static constexpr std::string_view gx =
      "c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3dbaa14b5e77efe75928fe1dc127a2ffa8de3348b3c1856a42"
      "9bf97e7e31c2e5bd66";
  static constexpr std::string_view gy =
      "11839296a789a3bc0045c8a5fb42c7d1bd998f54449579b446817afbd17273e662c97ee72995ef42640c550b9013fad0761353c7086a272c"
      "24088be94769fd16650";
};

}  // namespace korvel::crypto::fast
