// The block searches with AVX-512 BW: a block in one register.
#include "block_searches.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define ZORVEK_BLOCK_INLINE __attribute__((target("avx512f,avx512bw"), always_inline)) inline
#include "block_search_kernels.h"

namespace zorvek_bridge {

namespace {

struct Avx512BwBlocks {
  using Block = __m512i;
  // Into a register of its own: GCC would read the bytes again for each
  // instruction that uses them, and the searches are bound by their loads.
  ZORVEK_BLOCK_INLINE static Block Load(const char* at) {
    Block block = _mm512_loadu_si512(at);
    asm("" : "+v"(block));
    return block;
  }
  // One masked load, which reads nothing after the n bytes.
  ZORVEK_BLOCK_INLINE static Block LoadFirst(const char* at, std::size_t n) {
    return _mm512_maskz_loadu_epi8((std::uint64_t{1} << n) - 1, at);
  }
  ZORVEK_BLOCK_INLINE static Block Repeat(char byte) { return _mm512_set1_epi8(byte); }
  ZORVEK_BLOCK_INLINE static Block Xor(Block a, Block b) { return _mm512_xor_si512(a, b); }
  ZORVEK_BLOCK_INLINE static Block Or(Block a, Block b) { return _mm512_or_si512(a, b); }
  ZORVEK_BLOCK_INLINE static Block Min(Block a, Block b) { return _mm512_min_epu8(a, b); }
  ZORVEK_BLOCK_INLINE static bool AnyZero(Block block) { return _mm512_testn_epi8_mask(block, block) != 0; }
  ZORVEK_BLOCK_INLINE static std::uint64_t Equal(Block block, char byte) {
    return _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(byte));
  }
};

}  // namespace

BlockSearches Avx512BwBlockSearches() { return {Starts<Avx512BwBlocks>, LastOfEither<Avx512BwBlocks>}; }

}  // namespace zorvek_bridge

#endif
