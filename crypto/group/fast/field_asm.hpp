#pragma once
// Which code the field layer runs: the mulx/adcx/adox assembly where the processor has BMI2
// and ADX, the portable C++ elsewhere. The choice is made once at start-up from CPUID; tests
// switch it to run the portable code on the same machine.
#include <cstdint>

#include "group/fast/limbs.hpp"

namespace korvel::crypto::fast {

#if defined(__x86_64__) && defined(__GNUC__)
#define KORVEL_FAST_ADX 1
inline bool detect_adx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("adx");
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

// a·b/2^256 mod p for P-256 (a, b < p), fully reduced: the product of field.hpp's P-256
// Montgomery step in assembly. Each row adds a·b_i with two carry chains at once (adcx for
// the low halves, adox for the high ones), then adds q·p for q = the low word: p's limbs 0
// and 1 make q·2^32 at words 1 and 2 (shifts), limb 3 one mulx, limb 2 nothing. Rows rotate
// the six accumulator registers instead of moving words. Branch-free: the last subtraction
// of p is kept or dropped by cmov.
inline Limbs<4> p256_mul_adx(const Limbs<4>& a, const Limbs<4>& b) {
  std::uint64_t t0, t1, t2, t3, t4, t5, lo, hi, z;
  asm(
      "xorl %k[t0], %k[t0]\n\t"
      "xorl %k[t1], %k[t1]\n\t"
      "xorl %k[t2], %k[t2]\n\t"
      "xorl %k[t3], %k[t3]\n\t"
      "xorl %k[t4], %k[t4]\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "xorl %k[z], %k[z]\n\t"
      "movq 0(%[b]), %%rdx\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "mulxq 0(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t0]\n\t"
      "adoxq %[hi], %[t1]\n\t"
      "mulxq 8(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t1]\n\t"
      "adoxq %[hi], %[t2]\n\t"
      "mulxq 16(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t2]\n\t"
      "adoxq %[hi], %[t3]\n\t"
      "mulxq 24(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t3]\n\t"
      "adoxq %[hi], %[t4]\n\t"
      "adcxq %[z], %[t4]\n\t"
      "adoxq %[z], %[t5]\n\t"
      "adcxq %[z], %[t5]\n\t"
      "movq %[t0], %%rdx\n\t"
      "movq %[t0], %[lo]\n\t"
      "shlq $32, %[lo]\n\t"
      "movq %[t0], %[hi]\n\t"
      "shrq $32, %[hi]\n\t"
      "addq %[lo], %[t1]\n\t"
      "adcq %[hi], %[t2]\n\t"
      "mulxq %[p3], %[lo], %[hi]\n\t"
      "adcq %[lo], %[t3]\n\t"
      "adcq %[hi], %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "movq 8(%[b]), %%rdx\n\t"
      "xorl %k[t0], %k[t0]\n\t"
      "mulxq 0(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t1]\n\t"
      "adoxq %[hi], %[t2]\n\t"
      "mulxq 8(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t2]\n\t"
      "adoxq %[hi], %[t3]\n\t"
      "mulxq 16(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t3]\n\t"
      "adoxq %[hi], %[t4]\n\t"
      "mulxq 24(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t4]\n\t"
      "adoxq %[hi], %[t5]\n\t"
      "adcxq %[z], %[t5]\n\t"
      "adoxq %[z], %[t0]\n\t"
      "adcxq %[z], %[t0]\n\t"
      "movq %[t1], %%rdx\n\t"
      "movq %[t1], %[lo]\n\t"
      "shlq $32, %[lo]\n\t"
      "movq %[t1], %[hi]\n\t"
      "shrq $32, %[hi]\n\t"
      "addq %[lo], %[t2]\n\t"
      "adcq %[hi], %[t3]\n\t"
      "mulxq %[p3], %[lo], %[hi]\n\t"
      "adcq %[lo], %[t4]\n\t"
      "adcq %[hi], %[t5]\n\t"
      "adcq $0, %[t0]\n\t"
      "movq 16(%[b]), %%rdx\n\t"
      "xorl %k[t1], %k[t1]\n\t"
      "mulxq 0(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t2]\n\t"
      "adoxq %[hi], %[t3]\n\t"
      "mulxq 8(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t3]\n\t"
      "adoxq %[hi], %[t4]\n\t"
      "mulxq 16(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t4]\n\t"
      "adoxq %[hi], %[t5]\n\t"
      "mulxq 24(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t5]\n\t"
      "adoxq %[hi], %[t0]\n\t"
      "adcxq %[z], %[t0]\n\t"
      "adoxq %[z], %[t1]\n\t"
      "adcxq %[z], %[t1]\n\t"
      "movq %[t2], %%rdx\n\t"
      "movq %[t2], %[lo]\n\t"
      "shlq $32, %[lo]\n\t"
      "movq %[t2], %[hi]\n\t"
      "shrq $32, %[hi]\n\t"
      "addq %[lo], %[t3]\n\t"
      "adcq %[hi], %[t4]\n\t"
      "mulxq %[p3], %[lo], %[hi]\n\t"
      "adcq %[lo], %[t5]\n\t"
      "adcq %[hi], %[t0]\n\t"
      "adcq $0, %[t1]\n\t"
      "movq 24(%[b]), %%rdx\n\t"
      "xorl %k[t2], %k[t2]\n\t"
      "mulxq 0(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t3]\n\t"
      "adoxq %[hi], %[t4]\n\t"
      "mulxq 8(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t4]\n\t"
      "adoxq %[hi], %[t5]\n\t"
      "mulxq 16(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t5]\n\t"
      "adoxq %[hi], %[t0]\n\t"
      "mulxq 24(%[a]), %[lo], %[hi]\n\t"
      "adcxq %[lo], %[t0]\n\t"
      "adoxq %[hi], %[t1]\n\t"
      "adcxq %[z], %[t1]\n\t"
      "adoxq %[z], %[t2]\n\t"
      "adcxq %[z], %[t2]\n\t"
      "movq %[t3], %%rdx\n\t"
      "movq %[t3], %[lo]\n\t"
      "shlq $32, %[lo]\n\t"
      "movq %[t3], %[hi]\n\t"
      "shrq $32, %[hi]\n\t"
      "addq %[lo], %[t4]\n\t"
      "adcq %[hi], %[t5]\n\t"
      "mulxq %[p3], %[lo], %[hi]\n\t"
      "adcq %[lo], %[t0]\n\t"
      "adcq %[hi], %[t1]\n\t"
      "adcq $0, %[t2]\n\t"
      "movq %[t4], %%rdx\n\t"
      "subq $-1, %%rdx\n\t"
      "movq %[t5], %[lo]\n\t"
      "sbbq %[p1], %[lo]\n\t"
      "movq %[t0], %[hi]\n\t"
      "sbbq $0, %[hi]\n\t"
      "movq %[t1], %[z]\n\t"
      "sbbq %[p3], %[z]\n\t"
      "sbbq $0, %[t2]\n\t"
      "cmovncq %%rdx, %[t4]\n\t"
      "cmovncq %[lo], %[t5]\n\t"
      "cmovncq %[hi], %[t0]\n\t"
      "cmovncq %[z], %[t1]\n\t"
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
      : [a] "r"(a.data()), [b] "r"(b.data()), [p1] "m"(kP256Limb1), [p3] "m"(kP256Limb3)
      : "rdx", "cc", "memory");
  (void)t2; (void)t3; (void)lo; (void)hi; (void)z;
  return {t4, t5, t0, t1};
}
#endif

}  // namespace korvel::crypto::fast
