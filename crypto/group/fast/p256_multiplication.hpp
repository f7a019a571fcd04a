#pragma once
// P-256's own scalar multiplications, in Jacobian coordinates (X/Z², Y/Z³) with the cheapest
// formulas for a = −3: doubling 4M + 4S, addition 12M + 4S, mixed addition 8M + 3S.
//
// Those formulas are incomplete: they fail for the identity and for equal points. Here the
// identity is Z = 0 and is taken care of by masks; equal points can meet only in the last
// addition of a multiplication, which alone also computes the doubling and selects it by a
// mask. The reason: before the digit d of a window is added, the accumulator is j·P for an
// integer j with |j| far below n/2 in every window but the last (k·P: the prefix of the
// scalar above the window, times 2^w, against |d| ≤ 2^(w−1); a fixed base: the partial sum
// of the windows below, under 2^(w·i), against the entry's |d|·2^(w·i) ≥ 2^(w·i)). So j·P =
// ±d·P would need j = ±d as integers, which only the identity (j = 0 or d = 0) can meet.
// Opposite points need no mask: their sum's Z is Z1·Z2·H with H = 0, the identity.
//
// Constant-time in the scalar: fixed signed windows (Booth), every entry of a window's table
// read on every lookup (vector loads, with AVX2 where the processor has it), no branch on a
// digit, and the scalar's digits and the points it chose wiped before returning.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast::p256 {

using F = CurveParams<P256>::Field;
using Fe = F::Element;
using Affine = Points<P256>::Affine;
using Projective = Points<P256>::Projective;
using Jacobian = Points<P256>::Jacobian;
using Scalar = ScalarField<P256>::Value;

// a/2 mod p: p is added to an odd a first (a + p is then even), by mask.
inline Fe half(const Fe& a) {
  const std::uint64_t odd = mask_of_bit(a.v[0] & 1);
  Limbs<4> add{}, sum{};
  for (std::size_t i = 0; i < 4; ++i) add[i] = F::prime[i] & odd;
  const std::uint64_t carry = add_carry(sum, a.v, add);
  return {{(sum[0] >> 1) | (sum[1] << 63), (sum[1] >> 1) | (sum[2] << 63), (sum[2] >> 1) | (sum[3] << 63),
           (sum[3] >> 1) | (carry << 63)}};
}

// The field operations the formulas run on: the assembly of field_asm.hpp itself, chosen once
// per multiplication so that the formulas are straight-line code, or the field's functions
// (the portable path).
#ifdef KORVEL_FAST_ADX
struct AdxOps {
  [[gnu::always_inline]] static Fe mul(const Fe& a, const Fe& b) { return {p256_mul_adx(a.v, b.v)}; }
  [[gnu::always_inline]] static Fe sqr(const Fe& a) { return {p256_sqr_adx(a.v)}; }
  [[gnu::always_inline]] static Fe add(const Fe& a, const Fe& b) { return {p256_add_asm(a.v, b.v)}; }
  [[gnu::always_inline]] static Fe sub(const Fe& a, const Fe& b) { return {p256_sub_asm(a.v, b.v)}; }
  [[gnu::always_inline]] static Fe neg(const Fe& a) { return {p256_sub_asm(Limbs<4>{}, a.v)}; }
};
#endif

// 2·p: α = 3(X − Z²)(X + Z²), S = 4XY², X3 = α² − 2S, Y3 = α(S − X3) − 8Y⁴, Z3 = 2YZ, with
// 4Y² = (2Y)² and 8Y⁴ = (4Y²)²/2. The identity (0, 0, 0) stays itself.
template <class Ops = F>
Jacobian dbl(const Jacobian& p) {
  const Fe y2 = Ops::add(p.y, p.y);
  const Fe zz = Ops::sqr(p.z);
  const Fe m = Ops::mul(Ops::add(p.x, zz), Ops::sub(p.x, zz));
  const Fe alpha = Ops::add(Ops::add(m, m), m);
  const Fe g = Ops::sqr(y2);
  const Fe s = Ops::mul(p.x, g);
  const Fe x3 = Ops::sub(Ops::sqr(alpha), Ops::add(s, s));
  const Fe z3 = Ops::mul(y2, p.z);
  const Fe y3 = Ops::sub(Ops::mul(alpha, Ops::sub(s, x3)), half(Ops::sqr(g)));
  return {x3, y3, z3};
}

// p + q for p ≠ q, neither the identity; h = U2 − U1 and r = S2 − S1 are both zero where
// p = q, which the callers that can meet it test.
template <class Ops = F>
Jacobian add_raw(const Jacobian& p, const Jacobian& q, Fe& h, Fe& r) {
  const Fe z1z1 = Ops::sqr(p.z), z2z2 = Ops::sqr(q.z);
  const Fe u1 = Ops::mul(p.x, z2z2), u2 = Ops::mul(q.x, z1z1);
  const Fe s1 = Ops::mul(p.y, Ops::mul(q.z, z2z2)), s2 = Ops::mul(q.y, Ops::mul(p.z, z1z1));
  h = Ops::sub(u2, u1);
  r = Ops::sub(s2, s1);
  const Fe hh = Ops::sqr(h), hhh = Ops::mul(h, hh), v = Ops::mul(u1, hh);
  const Fe x3 = Ops::sub(Ops::sub(Ops::sqr(r), hhh), Ops::add(v, v));
  const Fe y3 = Ops::sub(Ops::mul(r, Ops::sub(v, x3)), Ops::mul(s1, hhh));
  return {x3, y3, Ops::mul(Ops::mul(p.z, q.z), h)};
}

// The same with q affine (Z2 = 1).
template <class Ops = F>
Jacobian add_mixed_raw(const Jacobian& p, const Affine& q, Fe& h, Fe& r) {
  const Fe z1z1 = Ops::sqr(p.z);
  h = Ops::sub(Ops::mul(q.x, z1z1), p.x);
  r = Ops::sub(Ops::mul(q.y, Ops::mul(p.z, z1z1)), p.y);
  const Fe hh = Ops::sqr(h), hhh = Ops::mul(h, hh), v = Ops::mul(p.x, hh);
  const Fe x3 = Ops::sub(Ops::sub(Ops::sqr(r), hhh), Ops::add(v, v));
  const Fe y3 = Ops::sub(Ops::mul(r, Ops::sub(v, x3)), Ops::mul(p.y, hhh));
  return {x3, y3, Ops::mul(p.z, h)};
}

inline void select(Jacobian& r, const Jacobian& a, std::uint64_t mask) {
  F::select(r.x, a.x, mask);
  F::select(r.y, a.y, mask);
  F::select(r.z, a.z, mask);
}

// p + q for any p and q, the identities included, and p = q where MayDouble.
template <bool MayDouble, class Ops = F>
Jacobian add(const Jacobian& p, const Jacobian& q) {
  Fe h, r;
  Jacobian s = add_raw<Ops>(p, q, h, r);
  const std::uint64_t p_id = F::is_zero(p.z), q_id = F::is_zero(q.z);
  if constexpr (MayDouble) select(s, dbl<Ops>(p), F::is_zero(h) & F::is_zero(r) & ~p_id & ~q_id);
  select(s, q, p_id);
  select(s, p, q_id);
  return s;
}

// p + q for any p and an affine q that stands for the identity where q_id is set.
template <bool MayDouble, class Ops = F>
Jacobian add_mixed(const Jacobian& p, const Affine& q, std::uint64_t q_id) {
  Fe h, r;
  Jacobian s = add_mixed_raw<Ops>(p, q, h, r);
  const std::uint64_t p_id = F::is_zero(p.z);
  if constexpr (MayDouble) select(s, dbl<Ops>(p), F::is_zero(h) & F::is_zero(r) & ~p_id & ~q_id);
  select(s, {q.x, q.y, F::one()}, p_id);
  select(s, p, q_id);
  return s;
}

template <class Ops = F>
void negate_if(Fe& y, std::uint64_t mask) { F::select(y, Ops::neg(y), mask); }

// The digits of a scalar in [−2^(W−1) + 1, 2^(W−1)], lowest first: k = Σ digit_i·2^(W·i),
// as magnitudes and sign masks (neither ever branched on).
template <std::size_t W>
struct Digits {
  static constexpr std::size_t count = (256 + 1 + W - 1) / W;
  std::uint32_t magnitude[count];
  std::uint64_t negative[count];
};

template <std::size_t W>
void recode(const Scalar& k, Digits<W>& out) {
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < Digits<W>::count; ++i) {
    const std::uint32_t v = bits_at(k, W * i, W) + carry;  // 0..2^W
    carry = (v + (1u << (W - 1)) - 1) >> W;                // v > 2^(W−1)
    const std::int32_t digit = static_cast<std::int32_t>(v) - static_cast<std::int32_t>(carry << W);
    const std::uint32_t sign = static_cast<std::uint32_t>(digit >> 31);
    out.magnitude[i] = (static_cast<std::uint32_t>(digit) ^ sign) - sign;
    out.negative[i] = mask_of_bit(sign & 1);
  }
}

namespace detail {

using Lanes = std::uint64_t __attribute__((vector_size(32)));

// out = entry index − 1 of Entries entries of Words words each (zeros for index 0), reading
// every entry: each is masked by an equality of vectors and or-ed in.
template <std::size_t Words, std::size_t Entries>
[[gnu::always_inline]] inline void gather(std::uint64_t* out, const std::uint64_t* table, std::uint32_t index) {
  static_assert(Words == 8 || Words == 12);
  // Named accumulators, not an array, so that they stay in registers.
  Lanes a0 = {}, a1 = {}, a2 = {};
  const Lanes want = Lanes{} + index;
  Lanes position = Lanes{} + 1;
  Lanes v0, v1, v2;
  for (std::size_t e = 0; e < Entries; ++e, table += Words) {
    const Lanes mask = reinterpret_cast<Lanes>(position == want);
    __builtin_memcpy(&v0, table, sizeof v0);
    __builtin_memcpy(&v1, table + 4, sizeof v1);
    a0 |= v0 & mask;
    a1 |= v1 & mask;
    if constexpr (Words == 12) {
      __builtin_memcpy(&v2, table + 8, sizeof v2);
      a2 |= v2 & mask;
    }
    position += 1;
  }
  __builtin_memcpy(out, &a0, sizeof a0);
  __builtin_memcpy(out + 4, &a1, sizeof a1);
  if constexpr (Words == 12) __builtin_memcpy(out + 8, &a2, sizeof a2);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] inline void gather_jacobian_avx2(std::uint64_t* out, const std::uint64_t* t, std::uint32_t i) {
  gather<12, 16>(out, t, i);
}
[[gnu::target("avx2")]] inline void gather_affine_avx2(std::uint64_t* out, const std::uint64_t* t, std::uint32_t i,
                                                       std::size_t entries) {
  if (entries == 64) {
    gather<8, 64>(out, t, i);
  } else {
    gather<8, 16>(out, t, i);
  }
}
inline bool detect_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
inline const bool has_avx2 = detect_avx2();
// The AVX2 scans go with the assembly field: the portable setting runs neither.
inline bool use_avx2() { return has_avx2 && use_adx; }
#else
inline bool use_avx2() { return false; }
#endif

}  // namespace detail

// The Jacobian multiple |digit|·P of 16 (all zeros, the identity, for 0).
inline Jacobian lookup(const Jacobian* table, std::uint32_t magnitude) {
  Jacobian r;
  auto* out = reinterpret_cast<std::uint64_t*>(&r);
  const auto* words = reinterpret_cast<const std::uint64_t*>(table);
#if defined(__x86_64__) && defined(__GNUC__)
  if (detail::use_avx2()) {
    detail::gather_jacobian_avx2(out, words, magnitude);
    return r;
  }
#endif
  detail::gather<12, 16>(out, words, magnitude);
  return r;
}

// The affine multiple |digit|·B of a window of Entries (16 or 64); zeros for 0.
template <std::size_t Entries>
Affine lookup(const Affine* window, std::uint32_t magnitude) {
  static_assert(Entries == 16 || Entries == 64);
  Affine r;
  auto* out = reinterpret_cast<std::uint64_t*>(&r);
  const auto* words = reinterpret_cast<const std::uint64_t*>(window);
#if defined(__x86_64__) && defined(__GNUC__)
  if (detail::use_avx2()) {
    detail::gather_affine_avx2(out, words, magnitude, Entries);
    return r;
  }
#endif
  detail::gather<8, Entries>(out, words, magnitude);
  return r;
}

template <class T>
void wipe_value(T& v) {
  secure_wipe(&v, sizeof v);
}

// (X·Z : Y : Z³), the identity's (0 : 1 : 0) where Z = 0.
inline Projective to_projective(const Jacobian& p) { return Points<P256>::from_jacobian(p); }

// k·P: 5-bit windows from the top over the 16 Jacobian multiples of P (8 doublings and 7
// mixed additions), five doublings and one addition per window.
template <class Ops>
Projective point_mul_with(const Affine& p, const Scalar& k) {
  Jacobian table[16];
  table[0] = {p.x, p.y, F::one()};
  for (std::size_t j = 1; j < 16; ++j) {  // table[j] = (j + 1)·P
    if (j % 2 == 1) {
      table[j] = dbl<Ops>(table[j / 2]);
    } else {
      Fe h, r;
      table[j] = add_mixed_raw<Ops>(table[j - 1], p, h, r);  // j·P ≠ ±P
    }
  }
  Digits<5> digits;
  recode<5>(k, digits);
  constexpr std::size_t top = Digits<5>::count - 1;
  Jacobian acc = lookup(table, digits.magnitude[top]), e;
  negate_if<Ops>(acc.y, digits.negative[top]);
  for (std::size_t i = top; i-- > 0;) {
    for (int s = 0; s < 5; ++s) acc = dbl<Ops>(acc);
    e = lookup(table, digits.magnitude[i]);
    negate_if<Ops>(e.y, digits.negative[i]);
    acc = i == 0 ? add<true, Ops>(acc, e) : add<false, Ops>(acc, e);
  }
  const Projective out = to_projective(acc);
  wipe_value(digits);
  wipe_value(acc);
  wipe_value(e);
  secure_wipe(table, sizeof table);
  return out;
}

// k·B from a table of affine multiples: window i holds (j + 1)·2^(W·i)·B at Entries·i + j,
// for Entries = 2^(W−1). One mixed addition per window and no doubling.
template <std::size_t W, class Ops>
Projective fixed_base_mul_with(const Affine* table, const Scalar& k) {
  constexpr std::size_t entries = std::size_t{1} << (W - 1);
  Digits<W> digits;
  recode<W>(k, digits);
  constexpr std::size_t last = Digits<W>::count - 1;
  Affine e = lookup<entries>(table, digits.magnitude[0]);
  negate_if<Ops>(e.y, digits.negative[0]);
  Jacobian acc = {e.x, e.y, F::one()};
  F::select(acc.z, F::zero(), zero_mask(digits.magnitude[0]));
  for (std::size_t i = 1; i < last; ++i) {
    e = lookup<entries>(table + entries * i, digits.magnitude[i]);
    negate_if<Ops>(e.y, digits.negative[i]);
    acc = add_mixed<false, Ops>(acc, e, zero_mask(digits.magnitude[i]));
  }
  e = lookup<entries>(table + entries * last, digits.magnitude[last]);
  negate_if<Ops>(e.y, digits.negative[last]);
  acc = add_mixed<true, Ops>(acc, e, zero_mask(digits.magnitude[last]));
  const Projective out = to_projective(acc);
  wipe_value(digits);
  wipe_value(acc);
  wipe_value(e);
  return out;
}

inline Projective point_mul(const Affine& p, const Scalar& k) {
#ifdef KORVEL_FAST_ADX
  if (use_adx) return point_mul_with<AdxOps>(p, k);
#endif
  return point_mul_with<F>(p, k);
}

template <std::size_t W>
Projective fixed_base_mul(const Affine* table, const Scalar& k) {
#ifdef KORVEL_FAST_ADX
  if (use_adx) return fixed_base_mul_with<W, AdxOps>(table, k);
#endif
  return fixed_base_mul_with<W, F>(table, k);
}

// The generator's table for 7-bit windows: 37 windows of 64 affine points (151,552 bytes),
// made once per process on first use.
inline constexpr std::size_t kGeneratorWindowBits = 7;
inline const std::vector<Affine>& generator_windows() {
  static const std::vector<Affine> table = [] {
    constexpr std::size_t entries = std::size_t{1} << (kGeneratorWindowBits - 1);
    constexpr std::size_t windows = Digits<kGeneratorWindowBits>::count;
    std::vector<Projective> all(windows * entries);
    Projective base = Points<P256>::from_affine(Points<P256>::generator);
    for (std::size_t i = 0; i < windows; ++i) {
      Projective* row = all.data() + i * entries;
      row[0] = base;
      for (std::size_t j = 1; j < entries; ++j) row[j] = Points<P256>::add(row[j - 1], base);
      base = Points<P256>::dbl(row[entries - 1]);  // 2^W·base, the next window's
    }
    std::vector<Affine> out(all.size());
    std::vector<std::uint8_t> identity(all.size());
    Points<P256>::batch_to_affine(all, out, identity);
    return out;
  }();
  return table;
}

inline Projective generator_mul(const Scalar& k) {
  return fixed_base_mul<kGeneratorWindowBits>(generator_windows().data(), k);
}

}  // namespace korvel::crypto::fast::p256
