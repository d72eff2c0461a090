#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_AVX512_PATH)

#include <cpuid.h>

#include <cstdint>

namespace zorvek {

namespace {

// Bits of CPUID leaf 1, ECX, and leaf 7, EBX and ECX.
constexpr unsigned kOsSavesState = 1u << 27;  // OSXSAVE: XGETBV may be used
constexpr unsigned kBmi2 = 1u << 8;
constexpr unsigned kAvx512F = 1u << 16;
constexpr unsigned kAvx512Bw = 1u << 30;
constexpr unsigned kAvx512Vl = 1u << 31;
constexpr unsigned kAvx512Vbmi = 1u << 1;

// The state the OS saves and restores on a switch (XCR0): SSE and AVX, and
// for AVX-512 the mask registers, the upper halves of ZMM0-15 and ZMM16-31.
// A processor with AVX-512 under an OS that does not keep this state faults
// on the first instruction that uses it.
constexpr std::uint64_t kAvx512State = 0x02 | 0x04 | 0x20 | 0x40 | 0x80;

std::uint64_t SavedState() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low | std::uint64_t{high} << 32;
}

struct Avx512Support {
  bool bw = false;    // F, BW, VL and BMI2, with the OS keeping the registers
  bool vbmi = false;  // and VBMI too
};

Avx512Support FindAvx512Support() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & kOsSavesState) == 0) {
    return {};
  }
  if ((SavedState() & kAvx512State) != kAvx512State) {
    return {};
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
    return {};
  }
  const unsigned wanted = kAvx512F | kAvx512Bw | kAvx512Vl | kBmi2;
  const bool bw = (ebx & wanted) == wanted;
  return {bw, bw && (ecx & kAvx512Vbmi) != 0};
}

const Avx512Support& Avx512() {
  static const Avx512Support support = FindAvx512Support();
  return support;
}

}  // namespace

bool CpuHasAvx512Bw() { return Avx512().bw; }

bool CpuHasAvx512Vbmi() { return Avx512().vbmi; }

}  // namespace zorvek

#endif  // ZORVEK_HAVE_AVX512_PATH
