#pragma once
// Eight field elements side by side in AVX-512 IFMA lanes (vpmadd52luq/vpmadd52huq: eight
// 52×52-bit products per instruction), for the curves whose scalar product is wide enough
// that eight lane products cost well under eight scalar ones (P-384, P-521).
//
// Representation: limb-sliced, one __m512i per 52-bit limb (lane i of every vector belongs to
// element i), L limbs, Montgomery form with R = 2^(52L): a lane holds x·R mod p, not reduced.
//
// Bounds are static: LaneFe<C, M> holds values below M·p with every limb below 2^52 (the IFMA
// instructions read only the low 52 bits of a limb, so no operation leaves a limb above).
// - mul and sqr take any M_a·M_b ≤ R/2^bits(p) and give M = 2 (x·y/R + p < 2p);
// - add gives M_a + M_b; sub(a, b) adds 2^s·p ≥ M_b·p first and gives M_a + 2^s; values stay
//   below R (the top limb below 2^52) while M·p < R;
// the static_asserts below refuse a formula that would pass them, so a bound cannot be broken
// by a rare value at run time.
//
// Everything is branch-free and data-independent: IFMA, shifts, masks and blends. Every
// function is compiled for AVX-512 (F and IFMA) by its target attribute only, so that the
// rest of the program runs on any x86-64; callers reach it only after lanes_available().
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "crypto/group/fast/curve_params.hpp"
#include "crypto/group/fast/limbs.hpp"
#include "crypto/support/secret.hpp"
#include "crypto/group/fast/montgomery.hpp"
#include "crypto/group/fast/lanes/lane_sum.hpp"

#define KORVEL_LANES [[gnu::target("avx512f,avx512ifma"), gnu::always_inline]] inline
#define KORVEL_LANES_CALL [[gnu::target("avx512f,avx512ifma"), gnu::noinline]]

namespace korvel::crypto::fast::lanes {

inline constexpr std::uint64_t kLimbMask = (std::uint64_t{1} << 52) - 1;

// Shifts through their zero-masked forms: g++ 12's unmasked ones read an undefined register
// that -Werror=uninitialized refuses outside a whole-file AVX-512 build.
KORVEL_LANES __m512i shift_right_signed(__m512i a, unsigned s) { return _mm512_maskz_srai_epi64(0xFF, a, s); }
KORVEL_LANES __m512i shift_right(__m512i a, unsigned s) { return _mm512_maskz_srli_epi64(0xFF, a, s); }
KORVEL_LANES __m512i shift_left(__m512i a, unsigned s) { return _mm512_maskz_slli_epi64(0xFF, a, s); }

template <std::size_t N, std::size_t L>
constexpr std::array<std::uint64_t, L> to_radix52(const Limbs<N>& v) {
  std::array<std::uint64_t, L> r{};
  for (std::size_t i = 0; i < L; ++i) r[i] = bits_at(v, 52 * i, 32) | (std::uint64_t{bits_at(v, 52 * i + 32, 20)} << 32);
  return r;
}

template <std::size_t N, std::size_t L>
constexpr Limbs<N> from_radix52(const std::array<std::uint64_t, L>& r) {
  Limbs<N> v{};
  for (std::size_t i = 0; i < L; ++i) {
    const std::size_t pos = 52 * i, limb = pos / 64, shift = pos % 64;
    if (limb < N) v[limb] |= r[i] << shift;
    if (shift > 12 && limb + 1 < N) v[limb + 1] |= r[i] >> (64 - shift);
  }
  return v;
}

// The constants of one curve's lane field.
template <class C>
struct LaneParams {
  using F = typename CurveParams<C>::Field;
  static constexpr bool mersenne = std::is_same_v<C, P521>;
  static constexpr Limbs<F::prime.size()> prime = F::prime;
  static constexpr std::size_t N = prime.size();
  static constexpr std::size_t bits = bit_length(prime);
  static constexpr std::size_t L = (bits + 30 + 51) / 52;  // at least 30 spare bits
  static constexpr std::size_t spare = 52 * L - bits;      // M_a·M_b ≤ 2^spare in a product
  static constexpr std::uint64_t max_product_magnitude = std::uint64_t{1} << (spare < 40 ? spare : 40);
  static constexpr std::uint64_t max_magnitude = std::uint64_t{1} << (spare - 1 < 40 ? spare - 1 : 40);
  static constexpr auto p = to_radix52<N, L>(prime);
  // −1/p mod 2^52.
  static constexpr std::uint64_t m_inv = negated_inverse(prime[0]) & kLimbMask;
  // The scalar field's elements are x·R_s (R_s = 2^(64N) for the Montgomery fields, 1 for
  // P-521): a lane product with to_lane gives x·R, one with from_lane x·R_s again.
  static constexpr std::size_t scalar_r_bits = mersenne ? 0 : 64 * N;
  static constexpr auto to_lane = to_radix52<N, L>(power_of_two_mod(2 * 52 * L - scalar_r_bits, prime));
  static constexpr auto from_lane = to_radix52<N, L>(power_of_two_mod(scalar_r_bits, prime));
  // 2^s·p in radix 2^52, for the differences.
  static constexpr auto multiple(unsigned s) {
    Limbs<N + 1> wide{};
    for (std::size_t i = 0; i < N; ++i) wide[i] = prime[i];
    for (unsigned k = 0; k < s; ++k) add_carry(wide, wide, wide);
    return to_radix52<N + 1, L>(wide);
  }
};

template <class C, std::uint64_t M>
struct LaneFe {
  static constexpr std::uint64_t magnitude = M;
  static constexpr std::size_t L = LaneParams<C>::L;
  static_assert(M >= 1 && M <= LaneParams<C>::max_magnitude, "lane value above its bound");
  __m512i l[L];
};

// A sum or difference not yet carried: limbs may be negative or above 2^52 (a few 2^52 at
// most), the value is still in [0, M·p). Only add_lazy, sub_lazy and carried take it, so a
// product can never read an uncarried limb.
template <class C, std::uint64_t M>
struct LaneSum {
  static constexpr std::uint64_t magnitude = M;
  static constexpr std::size_t L = LaneParams<C>::L;
  static_assert(M >= 1 && M <= LaneParams<C>::max_magnitude, "lane value above its bound");
  __m512i l[L];
};

constexpr unsigned ceil_log2(std::uint64_t m) {
  unsigned s = 0;
  while ((std::uint64_t{1} << s) < m) ++s;
  return s;
}

template <class C>
class LaneField {
 public:
  using P = LaneParams<C>;
  static constexpr std::size_t L = P::L;
  template <std::uint64_t M>
  using Fe = LaneFe<C, M>;

  KORVEL_LANES static __m512i broadcast(std::uint64_t v) { return _mm512_set1_epi64(static_cast<long long>(v)); }

  template <std::uint64_t M = 1>
  KORVEL_LANES static Fe<M> constant(const std::array<std::uint64_t, L>& limbs) {
    Fe<M> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = broadcast(limbs[i]);
    return r;
  }
  KORVEL_LANES static Fe<1> zero() {
    Fe<1> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = _mm512_setzero_si512();
    return r;
  }

  // A wider bound for the same value (free): formulas give their outputs one type.
  template <std::uint64_t To, std::uint64_t M>
  KORVEL_LANES static Fe<To> widen(const Fe<M>& a) {
    static_assert(To >= M);
    Fe<To> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = a.l[i];
    return r;
  }

  // Limbs back below 2^52 by one carry chain; limbs may be negative (differences) when the
  // value is not: the carries are arithmetic shifts.
  template <std::size_t K>
  KORVEL_LANES static void carry(__m512i (&l)[K]) {
    const __m512i mask = broadcast(kLimbMask);
    for (std::size_t i = 0; i + 1 < K; ++i) {
      l[i + 1] = _mm512_add_epi64(l[i + 1], shift_right_signed(l[i], 52));
      l[i] = _mm512_and_si512(l[i], mask);
    }
  }

  template <std::uint64_t M>
  using Sum = LaneSum<C, M>;

  // a + b and a − b + 2^s·p (2^s ≥ B) without the carry, on carried or uncarried values; at
  // most four of them in a row, so that no limb leaves a few 2^52.
  template <class A, class B>
  KORVEL_LANES static Sum<A::magnitude + B::magnitude> add_lazy(const A& a, const B& b) {
    Sum<A::magnitude + B::magnitude> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = _mm512_add_epi64(a.l[i], b.l[i]);
    return r;
  }
  template <class A, class B>
  KORVEL_LANES static Sum<A::magnitude + (std::uint64_t{1} << ceil_log2(B::magnitude))> sub_lazy(const A& a,
                                                                                                  const B& b) {
    static constexpr auto m = P::multiple(ceil_log2(B::magnitude));
    Sum<A::magnitude + (std::uint64_t{1} << ceil_log2(B::magnitude))> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = _mm512_sub_epi64(_mm512_add_epi64(a.l[i], broadcast(m[i])), b.l[i]);
    return r;
  }
  template <std::uint64_t M>
  KORVEL_LANES static Fe<M> carried(const Sum<M>& a) {
    Fe<M> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = a.l[i];
    carry(r.l);
    return r;
  }

  template <class A, class B>
  KORVEL_LANES static auto add(const A& a, const B& b) {
    return carried(add_lazy(a, b));
  }
  template <class A, class B>
  KORVEL_LANES static auto sub(const A& a, const B& b) {
    return carried(sub_lazy(a, b));
  }

  template <std::uint64_t A>
  KORVEL_LANES static auto neg(const Fe<A>& a) {
    return sub(zero(), a);
  }

  // r = a in the lanes of the mask, b elsewhere.
  template <std::uint64_t M>
  KORVEL_LANES static Fe<M> blend(__mmask8 mask, const Fe<M>& b, const Fe<M>& a) {
    Fe<M> r;
    for (std::size_t i = 0; i < L; ++i) r.l[i] = _mm512_mask_blend_epi64(mask, b.l[i], a.l[i]);
    return r;
  }

  template <std::uint64_t A, std::uint64_t B>
  KORVEL_LANES static Fe<2> mul(const Fe<A>& a, const Fe<B>& b) {
    static_assert(A * B <= P::max_product_magnitude, "lane product above its bound");
    Fe<2> r;
    mul_raw(r.l, a.l, b.l);
    return r;
  }
  template <std::uint64_t A>
  KORVEL_LANES static Fe<2> sqr(const Fe<A>& a) {
    static_assert(A * A <= P::max_product_magnitude, "lane product above its bound");
    Fe<2> r;
    sqr_raw(r.l, a.l);
    return r;
  }

  // The canonical value of each lane (below p) from one below 2p·2^k: subtractions of 2^k·p
  // down to p, each kept where it does not go negative.
  template <std::uint64_t M>
  KORVEL_LANES static void canonical(const Fe<M>& a, __m512i (&out)[L]) {
    for (std::size_t i = 0; i < L; ++i) out[i] = a.l[i];
    if constexpr (M > 1) reduce_below<ceil_log2(M) - 1>(out);
  }

  // The lanes where a and b hold the same value, whatever multiples of p they carry.
  template <std::uint64_t A, std::uint64_t B>
  KORVEL_LANES static __mmask8 equal(const Fe<A>& a, const Fe<B>& b) {
    __m512i d[L];
    canonical(sub(a, b), d);
    __m512i any = d[0];
    for (std::size_t i = 1; i < L; ++i) any = _mm512_or_si512(any, d[i]);
    return _mm512_cmpeq_epi64_mask(any, _mm512_setzero_si512());
  }

  // field.hpp's run_chain in every lane: the same fixed exponent, by the scalar field's chain.
  template <std::size_t Steps>
  KORVEL_LANES static Fe<2> run_chain(const Fe<2>& a, const std::array<ChainStep, Steps>& steps) {
    Fe<2> reg[kChainRegisters];
    reg[0] = a;
    for (const ChainStep& step : steps) {
      Fe<2> v = reg[step.in];
      for (std::uint16_t i = 0; i < step.squarings; ++i) v = sqr(v);
      if (step.factor != kNoFactor) v = mul(v, reg[step.factor]);
      reg[step.out] = v;
    }
    return reg[steps.back().out];
  }

  // Columns (2L of them) of a·b by IFMA: column k gets the low halves of a_i·b_j with i + j = k
  // and the high halves of those with i + j = k − 1.
  KORVEL_LANES_CALL static void mul_raw(__m512i (&r)[L], const __m512i (&a)[L], const __m512i (&b)[L]) {
    __m512i t[2 * L];
    for (std::size_t k = 0; k < 2 * L; ++k) t[k] = _mm512_setzero_si512();
    for (std::size_t i = 0; i < L; ++i) {
      for (std::size_t j = 0; j < L; ++j) {
        t[i + j] = _mm512_madd52lo_epu64(t[i + j], a[i], b[j]);
        t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], a[i], b[j]);
      }
    }
    reduce(r, t);
  }

  // The same with each product a_i·a_j (i < j) once, the columns doubled, then the squares.
  KORVEL_LANES_CALL static void sqr_raw(__m512i (&r)[L], const __m512i (&a)[L]) {
    __m512i t[2 * L];
    for (std::size_t k = 0; k < 2 * L; ++k) t[k] = _mm512_setzero_si512();
    for (std::size_t i = 0; i < L; ++i) {
      for (std::size_t j = i + 1; j < L; ++j) {
        t[i + j] = _mm512_madd52lo_epu64(t[i + j], a[i], a[j]);
        t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], a[i], a[j]);
      }
    }
    for (std::size_t k = 0; k < 2 * L; ++k) t[k] = _mm512_add_epi64(t[k], t[k]);
    for (std::size_t i = 0; i < L; ++i) {
      t[2 * i] = _mm512_madd52lo_epu64(t[2 * i], a[i], a[i]);
      t[2 * i + 1] = _mm512_madd52hi_epu64(t[2 * i + 1], a[i], a[i]);
    }
    reduce(r, t);
  }

  using Element = typename CurveParams<C>::Field::Element;

  // Eight scalar field elements into lanes (lane i from *e[i]).
  KORVEL_LANES static Fe<2> load(const Element* const (&e)[8]) {
    alignas(64) std::uint64_t limbs[L][8];
    for (std::size_t lane = 0; lane < 8; ++lane) {
      const auto r = to_radix52<P::N, L>(scalar_value(*e[lane]));
      for (std::size_t i = 0; i < L; ++i) limbs[i][lane] = r[i];
    }
    Fe<2> v;
    for (std::size_t i = 0; i < L; ++i) v.l[i] = _mm512_load_si512(limbs[i]);
    secure_wipe(limbs, sizeof limbs);
    return mul(v, constant(P::to_lane));
  }

  // The lanes back into eight scalar field elements.
  template <std::uint64_t M>
  KORVEL_LANES static void store(const Fe<M>& a, Element* const (&e)[8]) {
    __m512i c[L];
    canonical(mul(a, constant(P::from_lane)), c);
    alignas(64) std::uint64_t limbs[L][8];
    for (std::size_t i = 0; i < L; ++i) _mm512_store_si512(limbs[i], c[i]);
    for (std::size_t lane = 0; lane < 8; ++lane) {
      std::array<std::uint64_t, L> r;
      for (std::size_t i = 0; i < L; ++i) r[i] = limbs[i][lane];
      *e[lane] = scalar_element(from_radix52<P::N, L>(r));
      secure_wipe(r.data(), sizeof r);
    }
    secure_wipe(limbs, sizeof limbs);
    secure_wipe(c, sizeof c);
  }

 private:
  // The integer below 2^(64N) that an element holds: the Montgomery residue, or P-521's
  // canonical value.
  static Limbs<P::N> scalar_value(const Element& e) {
    if constexpr (P::mersenne) {
      return CurveParams<C>::Field::canonical(e);
    } else {
      return e.v;
    }
  }
  static Element scalar_element(const Limbs<P::N>& v) {
    Element e{};
    if constexpr (P::mersenne) {
      for (std::size_t i = 0; i < 9; ++i) {
        const std::size_t count = i < 8 ? 58 : 57;
        e.l[i] = bits_at(v, 58 * i, 32) | (std::uint64_t{bits_at(v, 58 * i + 32, count - 32)} << 32);
      }
    } else {
      e.v = v;
    }
    return e;
  }

  // Montgomery reduction of the columns, one limb at a time: t += q·p·2^(52i) with q chosen
  // to clear limb i, its carry moved up; the top L columns are the result.
  // Every column stays below 4L·2^52 + 2^12 < 2^58.
  KORVEL_LANES static void reduce(__m512i (&r)[L], __m512i (&t)[2 * L]) {
    const __m512i mask = broadcast(kLimbMask);
    for (std::size_t i = 0; i < L; ++i) {
      if constexpr (P::mersenne) {
        // p = 2^521 − 1: −1/p = 1, so q is limb i itself, and q·p is q·2^521 (bit 1 of limb
        // i + 10) less q, which only clears limb i.
        static_assert(P::bits == 521 && P::L == 11);
        const __m512i q = _mm512_and_si512(t[i], mask);
        t[i + 10] = _mm512_add_epi64(t[i + 10], shift_left(q, 1));
      } else {
        const __m512i q = _mm512_madd52lo_epu64(_mm512_setzero_si512(), t[i], broadcast(P::m_inv));
        for (std::size_t j = 0; j < L; ++j) {
          t[i + j] = _mm512_madd52lo_epu64(t[i + j], q, broadcast(P::p[j]));
          t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], q, broadcast(P::p[j]));
        }
      }
      t[i + 1] = _mm512_add_epi64(t[i + 1], shift_right(t[i], 52));
    }
    for (std::size_t k = 0; k < L; ++k) r[k] = t[L + k];
    carry(r);
  }

  // Subtract 2^k·p, ..., 2p, p in turn, each where the value stays non-negative.
  template <unsigned K>
  KORVEL_LANES static void reduce_below(__m512i (&v)[L]) {
    static constexpr auto m = P::multiple(K);
    __m512i d[L];
    for (std::size_t i = 0; i < L; ++i) d[i] = _mm512_sub_epi64(v[i], broadcast(m[i]));
    carry(d);
    // The top limb is negative exactly where the difference is.
    const __mmask8 keep = _mm512_cmpge_epi64_mask(d[L - 1], _mm512_setzero_si512());
    for (std::size_t i = 0; i < L; ++i) v[i] = _mm512_mask_blend_epi64(keep, v[i], d[i]);
    if constexpr (K > 0) reduce_below<K - 1>(v);
  }
};

}  // namespace korvel::crypto::fast::lanes
