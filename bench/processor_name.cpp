/*
 * Builds a one-line description of the processor: on x86 the brand string read from CPUID and
 * trimmed of spaces, followed by family and model, and elsewhere a fixed word.
 */
#include "processor_name.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

namespace zorvek_bench {

std::string ProcessorName() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned registers[12] = {};
  // The first call asks for the highest extended leaf; the brand needs leaves up to 0x80000004.
  if (__get_cpuid(0x80000000, &registers[0], &registers[1], &registers[2], &registers[3]) == 0 ||
      registers[0] < 0x80000004) {
    return "unknown x86";
  }
  // The extra zero byte ends the string even when all 48 are used.
  char brand[sizeof registers + 1] = {};
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    unsigned* part = registers + 4 * leaf;
    __get_cpuid(0x80000002 + leaf, &part[0], &part[1], &part[2], &part[3]);
  }
  std::memcpy(brand, registers, sizeof registers);
  std::string name(brand);
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);

  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __get_cpuid(1, &eax, &ebx, &ecx, &edx);
  // The extended family and model count only from family 15 and from family 6.
  const unsigned base_family = (eax >> 8) & 0xF;
  const unsigned family = base_family == 0xF ? base_family + ((eax >> 20) & 0xFF) : base_family;
  const unsigned base_model = (eax >> 4) & 0xF;
  // With base model 2 and extended model 1 this gives 0x12, or 18.
  const unsigned model = base_family == 0xF || base_family == 0x6 ? base_model | ((eax >> 16) & 0xF) << 4 : base_model;
  return name + ", family " + std::to_string(family) + ", model " + std::to_string(model);
#else
  return "unknown";
#endif
}

}  // namespace zorvek_bench
