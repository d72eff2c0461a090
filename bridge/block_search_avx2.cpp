// The block searches with AVX2: a block in two registers.
#include "block_searches.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstring>

// Defined before the include below, which stops the build with an error without it. The target
// lets these functions use AVX2 even where the file is built for a plainer processor.
#define ZORVEK_BLOCK_INLINE __attribute__((target("avx2"), always_inline)) inline
#include "block_search_kernels.h"

namespace zorvek_bridge {

namespace {

struct Avx2Blocks {
  struct Block {
    __m256i low;
    __m256i high;
  };
  ZORVEK_BLOCK_INLINE static Block Load(const char* at) {
    // Unaligned loads, since the searches also load from 1 to 3 bytes before a block.
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32))};
  }
  // n must be below 64. The copy reads nothing past at + n, and the zeroed rest can match only a
  // search for a 0 byte, which LastOfEitherBy() masks off.
  ZORVEK_BLOCK_INLINE static Block LoadFirst(const char* at, std::size_t n) {
    alignas(32) char first[kMaskBlock] = {};
    std::memcpy(first, at, n);
    return Load(first);
  }
  ZORVEK_BLOCK_INLINE static Block Repeat(char byte) { return {_mm256_set1_epi8(byte), _mm256_set1_epi8(byte)}; }
  ZORVEK_BLOCK_INLINE static Block Xor(Block a, Block b) {
    return {_mm256_xor_si256(a.low, b.low), _mm256_xor_si256(a.high, b.high)};
  }
  ZORVEK_BLOCK_INLINE static Block Or(Block a, Block b) {
    return {_mm256_or_si256(a.low, b.low), _mm256_or_si256(a.high, b.high)};
  }
  ZORVEK_BLOCK_INLINE static Block Min(Block a, Block b) {
    return {_mm256_min_epu8(a.low, b.low), _mm256_min_epu8(a.high, b.high)};
  }
  // An unsigned minimum is 0 just where either half is, so one compare answers for all 64 bytes.
  ZORVEK_BLOCK_INLINE static bool AnyZero(Block block) {
    const __m256i least = _mm256_min_epu8(block.low, block.high);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0;
  }
  ZORVEK_BLOCK_INLINE static std::uint64_t Equal(Block block, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    // Unsigned before widening: a match at byte 31 sets the int's sign bit, which would otherwise
    // spread over the bits of the high half.
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block.low, wanted)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block.high, wanted)));
    return std::uint64_t{low} | std::uint64_t{high} << 32;
  }
};

}  // namespace

BlockSearches Avx2BlockSearches() { return {Starts<Avx2Blocks>, LastOfEither<Avx2Blocks>}; }

}  // namespace zorvek_bridge

#endif
