#pragma once
// Which code the field layer runs: the mulx/adcx/adox assembly where the processor has BMI2
// and ADX, the portable C++ elsewhere. The choice is made once at start-up from CPUID; tests
// switch it to run the portable code on the same machine.
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "crypto/group/fast/limbs.hpp"

namespace korvel::crypto::fast {

#if defined(__x86_64__) && defined(__GNUC__)
#define KORVEL_FAST_ADX 1
// CPUID leaf 7 directly: clang's __builtin_cpu_supports knows no "adx".
inline bool detect_adx() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & bit_BMI2) != 0 && (ebx & bit_ADX) != 0;
}
// Read on every field product; a well-predicted branch.
inline bool use_adx = detect_adx();
#else
inline constexpr bool use_adx = false;
#endif

// Runs the portable code (true) or lets the processor's features decide (false); for tests.
inline void force_portable_arithmetic(bool portable) {
#ifdef KORVEL_FAST_ADX
  use_adx = !portable && detect_adx();
#else
  (void)portable;
#endif
}

#ifdef KORVEL_FAST_ADX
alignas(8) inline constexpr std::uint64_t kP256Limb1 = 0x00000000FFFFFFFF;
alignas(8) inline constexpr std::uint64_t kP256Limb3 = 0xFFFFFFFF00000001;
alignas(8) inline constexpr std::uint64_t kZeroWord = 0;

// The rows below are built from these pieces of assembly text; the operands they name are
// the asm statement's: lo and hi take each limb product, zero is a word holding 0.
//
// One product of a row: (hi:lo) = rdx·src, lo added into `low` on the adcx chain and hi
// into `high` on the adox chain, so that the two halves of consecutive products add at once.
#define KORVEL_MAC(src, low, high)          \
  "mulxq " src ", %[lo], %[hi]\n\t"         \
  "adcxq %[lo], %[" low "]\n\t"             \
  "adoxq %[hi], %[" high "]\n\t"
// The carries of both chains into the row's last two words.
#define KORVEL_MAC_TAIL(last, carry)        \
  "adcxq %[zero], %[" last "]\n\t"          \
  "adoxq %[zero], %[" carry "]\n\t"         \
  "adcxq %[zero], %[" carry "]\n\t"
// r0..r7 += rdx·(the 6 words at base), with the carries in r6 and r7.
#define KORVEL_MAC_ROW6(base, r0, r1, r2, r3, r4, r5, r6, r7)                                      \
  KORVEL_MAC("0(%[" base "])", r0, r1) KORVEL_MAC("8(%[" base "])", r1, r2)                       \
  KORVEL_MAC("16(%[" base "])", r2, r3) KORVEL_MAC("24(%[" base "])", r3, r4)                     \
  KORVEL_MAC("32(%[" base "])", r4, r5) KORVEL_MAC("40(%[" base "])", r5, r6) KORVEL_MAC_TAIL(r6, r7)

// How the product and the squaring name the words of a and b. g++ takes each word as a memory
// operand and keeps everything else in registers around the assembly; clang runs out of
// registers that way (or takes minutes to allocate them) under the sanitizers, so there the
// words are read through the two pointers, and all memory counts as read.
#if defined(__clang__)
#define KORVEL_P256_WORD(x, k) #k "*8(%[" #x "])"
#define KORVEL_P256_IN_A [a] "r"(a.data())
#define KORVEL_P256_IN_B [b] "r"(b.data())
#define KORVEL_P256_CLOBBERS "rdx", "cc", "memory"
#else
#define KORVEL_P256_WORD(x, k) "%[" #x #k "]"
#define KORVEL_P256_IN_A [a0] "m"(a[0]), [a1] "m"(a[1]), [a2] "m"(a[2]), [a3] "m"(a[3])
#define KORVEL_P256_IN_B [b0] "m"(b[0]), [b1] "m"(b[1]), [b2] "m"(b[2]), [b3] "m"(b[3])
#define KORVEL_P256_CLOBBERS "rdx", "cc"
#endif

// P-256, row i ≥ 1 of the product: r0..r4 += a·b_i, r4 being new (the top half of a·b_i's
// last product); the true value fits, so neither chain carries out of r4.
#define KORVEL_P256_ROW(bword, r0, r1, r2, r3, r4)                                                 \
  "movq " bword ", %%rdx\n\t"                                                                \
  "xorl %k[lo], %k[lo]\n\t"                                                                      \
  KORVEL_MAC("" KORVEL_P256_WORD(a, 0) "", r0, r1) KORVEL_MAC("" KORVEL_P256_WORD(a, 1) "", r1, r2) KORVEL_MAC("" KORVEL_P256_WORD(a, 2) "", r2, r3)         \
  "mulxq " KORVEL_P256_WORD(a, 3) ", %[lo], %[" r4 "]\n\t"                                                          \
  "adcxq %[lo], %[" r3 "]\n\t"                                                                   \
  "adoxq %[zero], %[" r4 "]\n\t"                                                                 \
  "adcxq %[zero], %[" r4 "]\n\t"
// One Montgomery step on the four words (q, r1, r2, r3), q the lowest: adds q·p and drops q's
// word, which q·p's low limb cancels. p's limbs 0 and 1 make q·2^96 − q (q·2^32 at r1 and r2,
// by shifts), limb 2 is zero and limb 3 is one mulx at r3 and the new top word, which
// takes q's register. The sum stays below 2^192 + p, so it needs no fifth word.
#define KORVEL_P256_REDUCE_STEP(q, r1, r2, r3)                                                    \
  "movq %[" q "], %%rdx\n\t"                                                                     \
  "movq %[" q "], %[lo]\n\t"                                                                     \
  "shlq $32, %[lo]\n\t"                                                                          \
  "movq %[" q "], %[hi]\n\t"                                                                     \
  "shrq $32, %[hi]\n\t"                                                                          \
  "addq %[lo], %[" r1 "]\n\t"                                                                    \
  "adcq %[hi], %[" r2 "]\n\t"                                                                    \
  "mulxq %[p3], %[lo], %[" q "]\n\t"                                                             \
  "adcq %[lo], %[" r3 "]\n\t"                                                                    \
  "adcq $0, %[" q "]\n\t"
// The 512-bit t0..t7 to t/2^256 mod p in t0..t3: four steps on the low half (at most p), the
// high half (below p) added, and p subtracted once unless that borrows, by cmov.
#define KORVEL_P256_REDUCE                                                                         \
  KORVEL_P256_REDUCE_STEP("t0", "t1", "t2", "t3") KORVEL_P256_REDUCE_STEP("t1", "t2", "t3", "t0")  \
  KORVEL_P256_REDUCE_STEP("t2", "t3", "t0", "t1") KORVEL_P256_REDUCE_STEP("t3", "t0", "t1", "t2")  \
  "xorl %k[lo], %k[lo]\n\t"                                                                        \
  "addq %[t4], %[t0]\n\t"                                                                          \
  "adcq %[t5], %[t1]\n\t"                                                                          \
  "adcq %[t6], %[t2]\n\t"                                                                          \
  "adcq %[t7], %[t3]\n\t"                                                                          \
  "adcq $0, %[lo]\n\t"                                                                             \
  "movq %[t0], %[t4]\n\t"                                                                          \
  "subq $-1, %[t4]\n\t"                                                                            \
  "movq %[t1], %[t5]\n\t"                                                                          \
  "sbbq %[p1], %[t5]\n\t"                                                                          \
  "movq %[t2], %[t6]\n\t"                                                                          \
  "sbbq $0, %[t6]\n\t"                                                                             \
  "movq %[t3], %[t7]\n\t"                                                                          \
  "sbbq %[p3], %[t7]\n\t"                                                                          \
  "sbbq $0, %[lo]\n\t"                                                                             \
  "cmovncq %[t4], %[t0]\n\t"                                                                       \
  "cmovncq %[t5], %[t1]\n\t"                                                                       \
  "cmovncq %[t6], %[t2]\n\t"                                                                       \
  "cmovncq %[t7], %[t3]\n\t"

// a·b/2^256 mod p for P-256 (a, b < p), fully reduced: the product of curve_params.hpp's
// P-256 Montgomery step in assembly. The 512-bit product comes first (rows of mulx on the two
// carry chains of adcx and adox), then its reduction. Branch-free; the words read are named
// memory inputs, so the compiler keeps everything else in registers around it, and the ten
// accumulators leave it registers enough for their addresses.
[[gnu::always_inline]] inline Limbs<4> p256_mul_adx(const Limbs<4>& a, const Limbs<4>& b) {
  std::uint64_t t0, t1, t2, t3, t4, t5, t6, t7, lo, hi;
  asm("movq " KORVEL_P256_WORD(b, 0) ", %%rdx\n\t"
      "mulxq " KORVEL_P256_WORD(a, 0) ", %[t0], %[t1]\n\t"
      "mulxq " KORVEL_P256_WORD(a, 1) ", %[lo], %[t2]\n\t"
      "addq %[lo], %[t1]\n\t"
      "mulxq " KORVEL_P256_WORD(a, 2) ", %[lo], %[t3]\n\t"
      "adcq %[lo], %[t2]\n\t"
      "mulxq " KORVEL_P256_WORD(a, 3) ", %[lo], %[t4]\n\t"
      "adcq %[lo], %[t3]\n\t"
      "adcq $0, %[t4]\n\t"
      KORVEL_P256_ROW("" KORVEL_P256_WORD(b, 1) "", "t1", "t2", "t3", "t4", "t5")
      KORVEL_P256_ROW("" KORVEL_P256_WORD(b, 2) "", "t2", "t3", "t4", "t5", "t6")
      KORVEL_P256_ROW("" KORVEL_P256_WORD(b, 3) "", "t3", "t4", "t5", "t6", "t7")
      KORVEL_P256_REDUCE
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [lo] "=&r"(lo), [hi] "=&r"(hi)
      : KORVEL_P256_IN_A, KORVEL_P256_IN_B, [p1] "m"(kP256Limb1), [p3] "m"(kP256Limb3), [zero] "m"(kZeroWord)
      : KORVEL_P256_CLOBBERS);
  (void)t4; (void)t5; (void)t6; (void)t7; (void)lo; (void)hi;
  return {t0, t1, t2, t3};
}

// a²/2^256 mod p for P-256 (a < p), fully reduced: the six cross products once, doubled,
// the four squares added, then the reduction of the product: 14 mulx against 20.
[[gnu::always_inline]] inline Limbs<4> p256_sqr_adx(const Limbs<4>& a) {
  std::uint64_t t0, t1, t2, t3, t4, t5, t6, t7, lo, hi;
  asm("movq " KORVEL_P256_WORD(a, 0) ", %%rdx\n\t"
      "mulxq " KORVEL_P256_WORD(a, 1) ", %[t1], %[t2]\n\t"   // a0·a1
      "mulxq " KORVEL_P256_WORD(a, 2) ", %[lo], %[t3]\n\t"  // a0·a2
      "addq %[lo], %[t2]\n\t"
      "mulxq " KORVEL_P256_WORD(a, 3) ", %[lo], %[t4]\n\t"  // a0·a3
      "adcq %[lo], %[t3]\n\t"
      "movq " KORVEL_P256_WORD(a, 1) ", %%rdx\n\t"
      "mulxq " KORVEL_P256_WORD(a, 3) ", %[lo], %[t5]\n\t"  // a1·a3
      "adcq %[lo], %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "mulxq " KORVEL_P256_WORD(a, 2) ", %[lo], %[hi]\n\t"  // a1·a2
      "addq %[lo], %[t3]\n\t"
      "adcq %[hi], %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "movq " KORVEL_P256_WORD(a, 2) ", %%rdx\n\t"
      "mulxq " KORVEL_P256_WORD(a, 3) ", %[lo], %[t6]\n\t"  // a2·a3
      "addq %[lo], %[t5]\n\t"
      "adcq $0, %[t6]\n\t"
      "xorl %k[t7], %k[t7]\n\t"          // twice the cross products
      "addq %[t1], %[t1]\n\t"
      "adcq %[t2], %[t2]\n\t"
      "adcq %[t3], %[t3]\n\t"
      "adcq %[t4], %[t4]\n\t"
      "adcq %[t5], %[t5]\n\t"
      "adcq %[t6], %[t6]\n\t"
      "adcq $0, %[t7]\n\t"
      "movq " KORVEL_P256_WORD(a, 0) ", %%rdx\n\t"           // the squares (mulx leaves the flags alone)
      "mulxq %%rdx, %[t0], %[hi]\n\t"
      "addq %[hi], %[t1]\n\t"
      "movq " KORVEL_P256_WORD(a, 1) ", %%rdx\n\t"
      "mulxq %%rdx, %[lo], %[hi]\n\t"
      "adcq %[lo], %[t2]\n\t"
      "adcq %[hi], %[t3]\n\t"
      "movq " KORVEL_P256_WORD(a, 2) ", %%rdx\n\t"
      "mulxq %%rdx, %[lo], %[hi]\n\t"
      "adcq %[lo], %[t4]\n\t"
      "adcq %[hi], %[t5]\n\t"
      "movq " KORVEL_P256_WORD(a, 3) ", %%rdx\n\t"
      "mulxq %%rdx, %[lo], %[hi]\n\t"
      "adcq %[lo], %[t6]\n\t"
      "adcq %[hi], %[t7]\n\t"
      KORVEL_P256_REDUCE
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [lo] "=&r"(lo), [hi] "=&r"(hi)
      : KORVEL_P256_IN_A, [p1] "m"(kP256Limb1), [p3] "m"(kP256Limb3)
      : KORVEL_P256_CLOBBERS);
  (void)t4; (void)t5; (void)t6; (void)t7; (void)lo; (void)hi;
  return {t0, t1, t2, t3};
}

// a·b/2^384 mod m for any odd 6-limb modulus m (a, b < m; m_inv = −1/m mod 2^64), fully
// reduced: the Montgomery product of montgomery.hpp in assembly, for P-384. Each row adds
// a·b_i, then q·m for q = t0·m_inv, both with the two carry chains of adcx and adox, and the
// eight accumulator registers rotate instead of moving words. Branch-free.
[[gnu::always_inline]] inline Limbs<6> mont6_mul_adx(const Limbs<6>& a_in, const Limbs<6>& b_in, const Limbs<6>& m,
                              const std::uint64_t& m_inv) {
  std::uint64_t t0, t1, t2, t3, t4, t5, t6, t7, lo, hi;
  const std::uint64_t* a = a_in.data();
  const std::uint64_t* b = b_in.data();
// Row i: a·b_i into the registers rotated by i (the one zeroed is free since the last
// reduction), then the reduction of the lowest.
#define KORVEL_MONT6_ROW(boff, r0, r1, r2, r3, r4, r5, r6, r7)            \
  "movq " boff "(%[b]), %%rdx\n\t"                                       \
  "xorl %k[" r7 "], %k[" r7 "]\n\t"                                      \
  KORVEL_MAC_ROW6("a", r0, r1, r2, r3, r4, r5, r6, r7)                   \
  "movq %[" r0 "], %%rdx\n\t"                                            \
  "imulq %[minv], %%rdx\n\t"                                             \
  "xorl %k[lo], %k[lo]\n\t"                                              \
  KORVEL_MAC_ROW6("p", r0, r1, r2, r3, r4, r5, r6, r7)
  asm(
      "xorl %k[t0], %k[t0]\n\t"
      "xorl %k[t1], %k[t1]\n\t"
      "xorl %k[t2], %k[t2]\n\t"
      "xorl %k[t3], %k[t3]\n\t"
      "xorl %k[t4], %k[t4]\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "xorl %k[t6], %k[t6]\n\t"
      KORVEL_MONT6_ROW("0", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7")
      KORVEL_MONT6_ROW("8", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t0")
      KORVEL_MONT6_ROW("16", "t2", "t3", "t4", "t5", "t6", "t7", "t0", "t1")
      KORVEL_MONT6_ROW("24", "t3", "t4", "t5", "t6", "t7", "t0", "t1", "t2")
      KORVEL_MONT6_ROW("32", "t4", "t5", "t6", "t7", "t0", "t1", "t2", "t3")
      KORVEL_MONT6_ROW("40", "t5", "t6", "t7", "t0", "t1", "t2", "t3", "t4")
      "movq %[t6], %%rdx\n\t"
      "subq 0(%[p]), %%rdx\n\t"
      "movq %[t7], %[lo]\n\t"
      "sbbq 8(%[p]), %[lo]\n\t"
      "movq %[t0], %[hi]\n\t"
      "sbbq 16(%[p]), %[hi]\n\t"
      "movq %[t1], %[t5]\n\t"
      "sbbq 24(%[p]), %[t5]\n\t"
      "movq %[t2], %[a]\n\t"
      "sbbq 32(%[p]), %[a]\n\t"
      "movq %[t3], %[b]\n\t"
      "sbbq 40(%[p]), %[b]\n\t"
      "sbbq $0, %[t4]\n\t"
      "cmovncq %%rdx, %[t6]\n\t"
      "cmovncq %[lo], %[t7]\n\t"
      "cmovncq %[hi], %[t0]\n\t"
      "cmovncq %[t5], %[t1]\n\t"
      "cmovncq %[a], %[t2]\n\t"
      "cmovncq %[b], %[t3]\n\t"
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [lo] "=&r"(lo), [hi] "=&r"(hi), [a] "+r"(a), [b] "+r"(b)
      : [p] "r"(m.data()), [minv] "m"(m_inv), [zero] "m"(kZeroWord)
      : "rdx", "cc", "memory");
#undef KORVEL_MONT6_ROW
  (void)t4; (void)t5; (void)lo; (void)hi;
  return {t6, t7, t0, t1, t2, t3};
}

// A row of limb instructions: `first` on word 0 of src (an address such as "(%[a])") into t0,
// `rest` on the next words into t1, t2, ... (movq, add/adc, sub/sbb).
#define KORVEL_ROW4(first, rest, src)                                                              \
  first " 0" src ", %[t0]\n\t" rest " 8" src ", %[t1]\n\t" rest " 16" src ", %[t2]\n\t" rest " 24" src \
  ", %[t3]\n\t"
#define KORVEL_ROW6(first, rest, src) \
  KORVEL_ROW4(first, rest, src) rest " 32" src ", %[t4]\n\t" rest " 40" src ", %[t5]\n\t"

// The pieces of P-256's sums and differences: t = a, combined with b by `first` and `rest`
// (add/adc or sub/sbb), u = t combined with p likewise, and t replaced by u under `cc`.
#define KORVEL_P256_A_WITH_B(first, rest) KORVEL_ROW4("movq", "movq", "(%[a])") KORVEL_ROW4(first, rest, "(%[b])")
#define KORVEL_P256_T_WITH_P(first, rest)                                                         \
  "movq %[t0], %[u0]\n\t" first " $-1, %[u0]\n\t"                                               \
  "movq %[t1], %[u1]\n\t" rest " %[p1], %[u1]\n\t"                                              \
  "movq %[t2], %[u2]\n\t" rest " $0, %[u2]\n\t"                                                 \
  "movq %[t3], %[u3]\n\t" rest " %[p3], %[u3]\n\t"
#define KORVEL_P256_TAKE_U(cc)                                                                    \
  "cmov" cc "q %[u0], %[t0]\n\t"                                                                \
  "cmov" cc "q %[u1], %[t1]\n\t"                                                                \
  "cmov" cc "q %[u2], %[t2]\n\t"                                                                \
  "cmov" cc "q %[u3], %[t3]\n\t"
#define KORVEL_P256_SUM_OPERANDS                                                                   \
  : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [u0] "=&r"(u0), [u1] "=&r"(u1), \
    [u2] "=&r"(u2), [u3] "=&r"(u3), [c] "=&r"(c)                                                  \
  : [a] "r"(a.data()), [b] "r"(b.data()), "m"(a), "m"(b), [p1] "m"(kP256Limb1), [p3] "m"(kP256Limb3) \
  : "cc"

// (a + b) mod p for P-256 (a, b < p): the sum with its carry, then the difference from p,
// kept unless it borrowed (cmov); all in registers.
[[gnu::always_inline]] inline Limbs<4> p256_add_asm(const Limbs<4>& a, const Limbs<4>& b) {
  std::uint64_t t0, t1, t2, t3, u0, u1, u2, u3, c;
  asm("xorl %k[c], %k[c]\n\t"
      KORVEL_P256_A_WITH_B("addq", "adcq")
      "adcq $0, %[c]\n\t"
      KORVEL_P256_T_WITH_P("subq", "sbbq")
      "sbbq $0, %[c]\n\t"
      KORVEL_P256_TAKE_U("nc") KORVEL_P256_SUM_OPERANDS);
  (void)u0; (void)u1; (void)u2; (void)u3; (void)c;
  return {t0, t1, t2, t3};
}

// (a − b) mod p for P-256 (a, b < p): the difference, then p added back, kept where the
// difference borrowed (cmov); all in registers.
[[gnu::always_inline]] inline Limbs<4> p256_sub_asm(const Limbs<4>& a, const Limbs<4>& b) {
  std::uint64_t t0, t1, t2, t3, u0, u1, u2, u3, c;
  asm(KORVEL_P256_A_WITH_B("subq", "sbbq")
      "sbbq %[c], %[c]\n\t"
      KORVEL_P256_T_WITH_P("addq", "adcq")
      "testq %[c], %[c]\n\t"
      KORVEL_P256_TAKE_U("nz") KORVEL_P256_SUM_OPERANDS);
  (void)u0; (void)u1; (void)u2; (void)u3; (void)c;
  return {t0, t1, t2, t3};
}

// The pieces of the 6-limb sums and differences: t kept in s, and t taken back from s by
// cmov under `cc`.
#define KORVEL_T_TO_S6                                                                             \
  "movq %[t0], 0+%[s]\n\t"                                                                       \
  "movq %[t1], 8+%[s]\n\t"                                                                       \
  "movq %[t2], 16+%[s]\n\t"                                                                      \
  "movq %[t3], 24+%[s]\n\t"                                                                      \
  "movq %[t4], 32+%[s]\n\t"                                                                      \
  "movq %[t5], 40+%[s]\n\t"
#define KORVEL_S_TO_T6(cc)                                                                         \
  "cmov" cc "q 0+%[s], %[t0]\n\t"                                                                \
  "cmov" cc "q 8+%[s], %[t1]\n\t"                                                                \
  "cmov" cc "q 16+%[s], %[t2]\n\t"                                                               \
  "cmov" cc "q 24+%[s], %[t3]\n\t"                                                               \
  "cmov" cc "q 32+%[s], %[t4]\n\t"                                                               \
  "cmov" cc "q 40+%[s], %[t5]\n\t"
#define KORVEL_SUM6_OPERANDS                                                                        \
  : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),  \
    [c] "=&r"(c), [s] "=m"(s)                                                                      \
  : [a] "r"(a.data()), [b] "r"(b.data()), [m] "r"(m.data())                                        \
  : "cc", "memory"

// (a + b) mod m for a, b < m (6 limbs): the sum, then the difference from m, replaced by
// the sum (kept in s) by cmov where it borrowed.
[[gnu::always_inline]] inline Limbs<6> mod_add6_asm(const Limbs<6>& a, const Limbs<6>& b, const Limbs<6>& m) {
  std::uint64_t t0, t1, t2, t3, t4, t5, c;
  std::uint64_t s[6];
  asm(KORVEL_ROW6("movq", "movq", "(%[a])")
      "xorl %k[c], %k[c]\n\t"
      KORVEL_ROW6("addq", "adcq", "(%[b])")
      "adcq $0, %[c]\n\t"
      KORVEL_T_TO_S6
      KORVEL_ROW6("subq", "sbbq", "(%[m])")
      "sbbq $0, %[c]\n\t"
      KORVEL_S_TO_T6("c") KORVEL_SUM6_OPERANDS);
  return {t0, t1, t2, t3, t4, t5};
}

// (a − b) mod m for a, b < m (6 limbs): the difference, then m added back, replaced by
// the difference (kept in s) by cmov where it did not borrow.
[[gnu::always_inline]] inline Limbs<6> mod_sub6_asm(const Limbs<6>& a, const Limbs<6>& b, const Limbs<6>& m) {
  std::uint64_t t0, t1, t2, t3, t4, t5, c;
  std::uint64_t s[6];
  asm(KORVEL_ROW6("movq", "movq", "(%[a])")
      KORVEL_ROW6("subq", "sbbq", "(%[b])")
      "sbbq %[c], %[c]\n\t"
      KORVEL_T_TO_S6
      KORVEL_ROW6("addq", "adcq", "(%[m])")
      "testq %[c], %[c]\n\t"
      KORVEL_S_TO_T6("z") KORVEL_SUM6_OPERANDS);
  return {t0, t1, t2, t3, t4, t5};
}

#endif

}  // namespace korvel::crypto::fast
