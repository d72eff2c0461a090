// Which processor a benchmark ran on, for the context printed above its rows.
#pragma once

#include <string>

namespace zorvek_bench {

// The processor's brand string with its family and model ("AMD EPYC, family
// 26, model 2"), from CPUID on x86; "unknown" elsewhere.
std::string ProcessorName();

}  // namespace zorvek_bench
