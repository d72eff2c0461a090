#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_AVX2_PATH)

#include <immintrin.h>

#include <cstdint>

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_PASS_INLINE __attribute__((target("avx2"))) ZORVEK_UNCHECKED_INLINE

#include "chunked_pass.h"
#include "x86_stores.h"

namespace zorvek {

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

namespace {

// A chunk in two 256-bit registers.
struct Avx2 {
  struct Chunk {
    __m256i first;
    __m256i second;
  };
  using Lanes = Chunk;

  struct Letters {
    __m256i low;   // for the bytes 0x40..0x4F and 0x60..0x6F, in both 128-bit lanes
    __m256i high;  // for the bytes 0x50..0x5F and 0x70..0x7F, likewise
  };

  static constexpr bool kMasksInRegisters = false;
  static constexpr bool kLoadsFirstBytes = false;
  static constexpr bool kTestsPlainPairs = true;

  // What to add to each byte of 0x40..0x5F to get its substitute (0 for the
  // six non-letters there). The table treats both cases alike, so the same
  // deltas serve 0x60..0x7F.
  ZORVEK_PASS_INLINE static Letters MakeLetters(const LetterTable& table) {
    const __m256i row_bytes = _mm256_setr_epi8(0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B,
                                               0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                                               0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F);
    const __m256i row_images = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data() + 0x40));
    const __m256i row_deltas = _mm256_sub_epi8(row_images, row_bytes);
    return {_mm256_permute2x128_si256(row_deltas, row_deltas, 0x00),
            _mm256_permute2x128_si256(row_deltas, row_deltas, 0x11)};
  }

  // The delta of every byte of `block`, 0 for non-letters. Subtracting 0x40
  // with signed saturation keeps 0x40..0x7F as 0x00..0x3F and sends every
  // other byte to 0x80 or above, which the byte shuffles turn into 0. Bit 4
  // then picks the half of the table.
  ZORVEK_PASS_INLINE static __m256i Deltas(__m256i block, const Letters& letters) {
    const __m256i index = _mm256_subs_epi8(block, _mm256_set1_epi8(0x40));
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(letters.low, index), _mm256_shuffle_epi8(letters.high, index),
                              _mm256_slli_epi16(index, 3));
  }

  ZORVEK_PASS_INLINE static __m256i LookupBlock(__m256i block, const Letters& letters) {
    return _mm256_add_epi8(block, Deltas(block, letters));
  }

  ZORVEK_PASS_INLINE static Chunk Lookup(const Chunk& chunk, const Letters& letters) {
    return {LookupBlock(chunk.first, letters), LookupBlock(chunk.second, letters)};
  }

  // One bit per byte spread into a byte mask over 64 bytes: byte k is 0xFF
  // when bit k is set.
  ZORVEK_PASS_INLINE static Lanes LanesOf(std::uint64_t bits) {
    const __m256i replicated = _mm256_set1_epi64x(static_cast<long long>(bits));
    const __m256i bit_in_byte = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    const __m256i first_bytes =
        _mm256_setr_epi64x(0x0000000000000000, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303);
    const __m256i second_bytes =
        _mm256_setr_epi64x(0x0404040404040404, 0x0505050505050505, 0x0606060606060606, 0x0707070707070707);
    return {
        _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(replicated, first_bytes), bit_in_byte), bit_in_byte),
        _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(replicated, second_bytes), bit_in_byte), bit_in_byte)};
  }

  ZORVEK_PASS_INLINE static Chunk LookupOutside(const Chunk& chunk, const Lanes& lanes, const Letters& letters) {
    return {_mm256_add_epi8(chunk.first, _mm256_andnot_si256(lanes.first, Deltas(chunk.first, letters))),
            _mm256_add_epi8(chunk.second, _mm256_andnot_si256(lanes.second, Deltas(chunk.second, letters)))};
  }

  ZORVEK_PASS_INLINE static std::uint64_t BytesEqual(const Chunk& chunk, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk.first, wanted))) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk.second, wanted)))}
               << 32;
  }

  ZORVEK_PASS_INLINE static Chunk Repeat(const unsigned char (&sixteen)[16]) {
    const __m256i both = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    return {both, both};
  }

  ZORVEK_PASS_INLINE static Chunk Shuffle(const Chunk& table, const Chunk& chunk) {
    return {_mm256_shuffle_epi8(table.first, chunk.first), _mm256_shuffle_epi8(table.second, chunk.second)};
  }

  ZORVEK_PASS_INLINE static Chunk Xor(const Chunk& a, const Chunk& b) {
    return {_mm256_xor_si256(a.first, b.first), _mm256_xor_si256(a.second, b.second)};
  }

  ZORVEK_PASS_INLINE static Chunk Min(const Chunk& a, const Chunk& b) {
    return {_mm256_min_epu8(a.first, b.first), _mm256_min_epu8(a.second, b.second)};
  }

  ZORVEK_PASS_INLINE static bool AnyZero(const Chunk& chunk) {
    const __m256i zero = _mm256_cmpeq_epi8(_mm256_min_epu8(chunk.first, chunk.second), _mm256_setzero_si256());
    return !_mm256_testz_si256(zero, zero);
  }

  ZORVEK_PASS_INLINE static Chunk Load(const char* at) {
    const auto* blocks = reinterpret_cast<const __m256i*>(at);
    return {_mm256_loadu_si256(blocks), _mm256_loadu_si256(blocks + 1)};
  }

  ZORVEK_PASS_INLINE static void Store(char* out, const Chunk& chunk) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chunk.first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + 1, chunk.second);
  }

  ZORVEK_PASS_INLINE static void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
    __m256i rest = chunk.first;
    if ((count & 32) != 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chunk.first);
      out += 32;
      rest = chunk.second;
    }
    StoreFirstBytesOf32(out, _mm256_castsi256_si128(rest), _mm256_extracti128_si256(rest, 1), count);
  }
};

}  // namespace

__attribute__((target("avx2"), no_sanitize("address"))) std::size_t SubstituteAvx2(const char* text,
                                                                                   const LetterTable& table,
                                                                                   char* result, std::size_t max_chars,
                                                                                   char* copy) {
  return WalkChunks<Avx2>(text, table, result, max_chars, copy);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_AVX2_PATH
