// The searches of block_search_kernels.h, compiled once per instruction
// set in its own file: what block_masks.cpp chooses among.
#pragma once

#include <cstddef>
#include <cstdint>

#include "block_masks.h"

namespace zorvek_bridge {

#if defined(__x86_64__) || defined(__i386__)
StartsFound StartsSse2(const char* text, std::size_t blocks, std::uint64_t& ws_before);
std::size_t LastOfEitherSse2(const char* text, std::size_t size, char a, char b);
StartsFound StartsAvx2(const char* text, std::size_t blocks, std::uint64_t& ws_before);
std::size_t LastOfEitherAvx2(const char* text, std::size_t size, char a, char b);
#endif
#if defined(__x86_64__)
StartsFound StartsAvx512Bw(const char* text, std::size_t blocks, std::uint64_t& ws_before);
std::size_t LastOfEitherAvx512Bw(const char* text, std::size_t size, char a, char b);
#endif

}  // namespace zorvek_bridge
