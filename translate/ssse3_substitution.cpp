#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_SSSE3_PATH)

#include <immintrin.h>

#include <cstdint>

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_PASS_INLINE __attribute__((target("ssse3"))) ZORVEK_UNCHECKED_INLINE

#include "chunked_pass.h"
#include "x86_stores.h"

namespace zorvek {

bool CpuHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

namespace {

// A chunk in four 128-bit registers.
struct Ssse3 {
  struct Chunk {
    __m128i a;
    __m128i b;
    __m128i c;
    __m128i d;
  };
  using Lanes = Chunk;

  struct Letters {
    __m128i low;   // for the bytes 0x40..0x4F, and 0x60..0x6F with bit 5 cleared
    __m128i high;  // for 0x50..0x5F and 0x70..0x7F likewise, less the `low` delta at the same place
  };

  static constexpr bool kMasksInRegisters = false;
  static constexpr bool kLoadsFirstBytes = false;
  // Two chunks and their tests would not fit in sixteen registers.
  static constexpr bool kTestsPlainPairs = false;

  // What to add to each byte of 0x40..0x5F to get its substitute (0 for the
  // six non-letters there), in two rows of 16. The table treats both cases
  // alike, so the same deltas serve 0x60..0x7F.
  ZORVEK_PASS_INLINE static Letters MakeLetters(const LetterTable& table) {
    const __m128i low_bytes =
        _mm_setr_epi8(0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F);
    const __m128i high_bytes = _mm_add_epi8(low_bytes, _mm_set1_epi8(0x10));
    const auto* rows = reinterpret_cast<const __m128i*>(table.data() + 0x40);
    const __m128i low = _mm_sub_epi8(_mm_loadu_si128(rows), low_bytes);
    const __m128i high = _mm_sub_epi8(_mm_loadu_si128(rows + 1), high_bytes);
    return {low, _mm_sub_epi8(high, low)};
  }

  // The delta of every byte of `block`, 0 for non-letters. With bit 5
  // cleared both cases of a letter meet in 0x40..0x5F, and no byte lands there
  // that is not in the table's rows. Subtracting 0x40 with signed saturation
  // keeps 0x40..0x5F as 0x00..0x1F and sends every other byte to 0x80 or
  // above, which the byte shuffle turns into 0; the shuffle reads only the low
  // four bits, so 0x50..0x5F get the `low` delta too, which the `high` row,
  // looked up the same way from 0x50 on, makes up for.
  ZORVEK_PASS_INLINE static __m128i Deltas(__m128i block, const Letters& letters) {
    const __m128i folded = _mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xDF)));
    const __m128i low_index = _mm_subs_epi8(folded, _mm_set1_epi8(0x40));
    const __m128i high_index = _mm_subs_epi8(folded, _mm_set1_epi8(0x50));
    return _mm_add_epi8(_mm_shuffle_epi8(letters.low, low_index), _mm_shuffle_epi8(letters.high, high_index));
  }

  ZORVEK_PASS_INLINE static __m128i LookupBlock(__m128i block, const Letters& letters) {
    return _mm_add_epi8(block, Deltas(block, letters));
  }

  ZORVEK_PASS_INLINE static Chunk Lookup(const Chunk& chunk, const Letters& letters) {
    return {LookupBlock(chunk.a, letters), LookupBlock(chunk.b, letters), LookupBlock(chunk.c, letters),
            LookupBlock(chunk.d, letters)};
  }

  // Bytes 2k and 2k + 1 of `replicated` spread one bit per byte: byte i of
  // the result is 0xFF when bit i of those two bytes is set.
  ZORVEK_PASS_INLINE static __m128i ExpandBytePair(__m128i replicated, int k) {
    const __m128i bit_in_byte = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    const __m128i byte_of_bit = _mm_set_epi64x(0x0101010101010101LL * (2 * k + 1), 0x0101010101010101LL * (2 * k));
    return _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(replicated, byte_of_bit), bit_in_byte), bit_in_byte);
  }

  ZORVEK_PASS_INLINE static Lanes LanesOf(std::uint64_t bits) {
    const __m128i replicated = _mm_set1_epi64x(static_cast<long long>(bits));
    return {ExpandBytePair(replicated, 0), ExpandBytePair(replicated, 1), ExpandBytePair(replicated, 2),
            ExpandBytePair(replicated, 3)};
  }

  ZORVEK_PASS_INLINE static __m128i LookupBlockOutside(__m128i block, __m128i lanes, const Letters& letters) {
    return _mm_add_epi8(block, _mm_andnot_si128(lanes, Deltas(block, letters)));
  }

  ZORVEK_PASS_INLINE static Chunk LookupOutside(const Chunk& chunk, const Lanes& lanes, const Letters& letters) {
    return {LookupBlockOutside(chunk.a, lanes.a, letters), LookupBlockOutside(chunk.b, lanes.b, letters),
            LookupBlockOutside(chunk.c, lanes.c, letters), LookupBlockOutside(chunk.d, lanes.d, letters)};
  }

  ZORVEK_PASS_INLINE static std::uint32_t BlockMask(__m128i block, __m128i wanted) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
  }

  ZORVEK_PASS_INLINE static std::uint64_t BytesEqual(const Chunk& chunk, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const std::uint32_t low = BlockMask(chunk.a, wanted) | BlockMask(chunk.b, wanted) << 16;
    const std::uint32_t high = BlockMask(chunk.c, wanted) | BlockMask(chunk.d, wanted) << 16;
    return low | std::uint64_t{high} << 32;
  }

  ZORVEK_PASS_INLINE static Chunk Repeat(const unsigned char (&sixteen)[16]) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
    return {block, block, block, block};
  }

  ZORVEK_PASS_INLINE static Chunk Shuffle(const Chunk& table, const Chunk& chunk) {
    return {_mm_shuffle_epi8(table.a, chunk.a), _mm_shuffle_epi8(table.b, chunk.b), _mm_shuffle_epi8(table.c, chunk.c),
            _mm_shuffle_epi8(table.d, chunk.d)};
  }

  ZORVEK_PASS_INLINE static Chunk Xor(const Chunk& x, const Chunk& y) {
    return {_mm_xor_si128(x.a, y.a), _mm_xor_si128(x.b, y.b), _mm_xor_si128(x.c, y.c), _mm_xor_si128(x.d, y.d)};
  }

  ZORVEK_PASS_INLINE static Chunk Min(const Chunk& x, const Chunk& y) {
    return {_mm_min_epu8(x.a, y.a), _mm_min_epu8(x.b, y.b), _mm_min_epu8(x.c, y.c), _mm_min_epu8(x.d, y.d)};
  }

  ZORVEK_PASS_INLINE static bool AnyZero(const Chunk& chunk) {
    const __m128i lowest = _mm_min_epu8(_mm_min_epu8(chunk.a, chunk.b), _mm_min_epu8(chunk.c, chunk.d));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(lowest, _mm_setzero_si128())) != 0;
  }

  ZORVEK_PASS_INLINE static Chunk Load(const char* at) {
    const auto* blocks = reinterpret_cast<const __m128i*>(at);
    return {_mm_loadu_si128(blocks), _mm_loadu_si128(blocks + 1), _mm_loadu_si128(blocks + 2),
            _mm_loadu_si128(blocks + 3)};
  }

  ZORVEK_PASS_INLINE static void Store(char* out, const Chunk& chunk) {
    auto* blocks = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(blocks, chunk.a);
    _mm_storeu_si128(blocks + 1, chunk.b);
    _mm_storeu_si128(blocks + 2, chunk.c);
    _mm_storeu_si128(blocks + 3, chunk.d);
  }

  ZORVEK_PASS_INLINE static void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
    __m128i low = chunk.a;
    __m128i high = chunk.b;
    if ((count & 32) != 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk.a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + 1, chunk.b);
      out += 32;
      low = chunk.c;
      high = chunk.d;
    }
    StoreFirstBytesOf32(out, low, high, count);
  }
};

}  // namespace

__attribute__((target("ssse3"), no_sanitize("address"))) std::size_t SubstituteSsse3(
    const char* text, const LetterTable& table, char* result, std::size_t max_chars, char* copy) {
  return WalkChunks<Ssse3>(text, table, result, max_chars, copy);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_SSSE3_PATH
