#include "crypto/group/fast/lanes/lane_sum.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace korvel::crypto::fast::lanes {

bool lanes_available() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0) return false;
  // XCR0: the SSE, AVX and the three AVX-512 states (opmask, upper halves, upper registers).
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 0xE6) != 0xE6) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512IFMA) != 0;
#else
  return false;
#endif
}

}  // namespace korvel::crypto::fast::lanes
