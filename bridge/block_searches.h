// The searches of block_search_kernels.h, compiled once per instruction
// set in its own file: what block_masks.cpp chooses among.
#pragma once

#include <cstddef>
#include <cstdint>

#include "block_masks.h"

namespace zorvek_bridge {

// FindEntityOrAddressStarts() and FindLastOfEither() of one layer.
struct BlockSearches {
  StartsFound (*starts)(const char* text, std::size_t blocks, std::uint64_t& ws_before);
  std::size_t (*last_of_either)(const char* text, std::size_t size, char a, char b);
};

#if defined(__x86_64__) || defined(__i386__)
BlockSearches Sse2BlockSearches();
BlockSearches Avx2BlockSearches();
#endif
#if defined(__x86_64__)
BlockSearches Avx512BwBlockSearches();
#endif

}  // namespace zorvek_bridge
