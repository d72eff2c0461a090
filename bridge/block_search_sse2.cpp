// The block searches with SSE2: a block in four registers.
#include "block_searches.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>

#include <cstring>

// Naming the target matters on 32-bit x86, where SSE2 is not part of the baseline as it is on
// x86-64.
#define ZORVEK_BLOCK_INLINE __attribute__((target("sse2"), always_inline)) inline
#include "block_search_kernels.h"

namespace zorvek_bridge {

namespace {

struct Sse2Blocks {
  struct Block {
    // parts[k] holds bytes 16k to 16k + 15; Load() and Equal() both rely on this order.
    __m128i parts[4];
  };
  ZORVEK_BLOCK_INLINE static Block Load(const char* at) {
    Block block;
    for (unsigned part = 0; part < 4; ++part) {
      block.parts[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    }
    return block;
  }
  // The copy keeps the read within the n bytes, n below 64; a plain Load() near the end of a text
  // could run past it.
  ZORVEK_BLOCK_INLINE static Block LoadFirst(const char* at, std::size_t n) {
    alignas(16) char first[kMaskBlock] = {};
    std::memcpy(first, at, n);
    return Load(first);
  }
  ZORVEK_BLOCK_INLINE static Block Repeat(char byte) {
    const __m128i part = _mm_set1_epi8(byte);
    return {{part, part, part, part}};
  }
  ZORVEK_BLOCK_INLINE static Block Xor(Block a, Block b) {
    // The blocks come by value, so writing the result into `a` leaves the caller's block as it
    // was.
    for (unsigned part = 0; part < 4; ++part) a.parts[part] = _mm_xor_si128(a.parts[part], b.parts[part]);
    return a;
  }
  ZORVEK_BLOCK_INLINE static Block Or(Block a, Block b) {
    for (unsigned part = 0; part < 4; ++part) a.parts[part] = _mm_or_si128(a.parts[part], b.parts[part]);
    return a;
  }
  ZORVEK_BLOCK_INLINE static Block Min(Block a, Block b) {
    for (unsigned part = 0; part < 4; ++part) a.parts[part] = _mm_min_epu8(a.parts[part], b.parts[part]);
    return a;
  }
  ZORVEK_BLOCK_INLINE static bool AnyZero(Block block) {
    // Four registers fold into one whose byte is 0 just where one of the four has a 0 at that
    // place.
    const __m128i least =
        _mm_min_epu8(_mm_min_epu8(block.parts[0], block.parts[1]), _mm_min_epu8(block.parts[2], block.parts[3]));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
  }
  ZORVEK_BLOCK_INLINE static std::uint64_t Equal(Block block, char byte) {
    std::uint64_t bits = 0;
    for (unsigned part = 0; part < 4; ++part) {
      const auto found = _mm_movemask_epi8(_mm_cmpeq_epi8(block.parts[part], _mm_set1_epi8(byte)));
      // Widened before the shift, which reaches 48. Byte 37 is bit 5 of part 2, and 5 + 32 puts it
      // back at bit 37.
      bits |= std::uint64_t{static_cast<std::uint16_t>(found)} << (16 * part);
    }
    return bits;
  }
};

}  // namespace

BlockSearches Sse2BlockSearches() { return {Starts<Sse2Blocks>, LastOfEither<Sse2Blocks>}; }

}  // namespace zorvek_bridge

#endif
