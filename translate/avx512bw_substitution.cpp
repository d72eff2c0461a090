#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_AVX512_PATH)

#include <immintrin.h>

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_PASS_INLINE __attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) ZORVEK_UNCHECKED_INLINE

#include "chunked_pass.h"
// The layer needs the walk's helpers.
#include "avx512_layer.h"

namespace zorvek {

namespace {

// For processors with AVX-512 BW but no byte permutes across the register
// (VBMI): the letters looked up 16 at a time, in each 128-bit lane.
struct Avx512Bw : Avx512Bytes<Avx512Bw> {
  struct Letters {
    __m512i low;   // for the bytes 0x40..0x4F, and 0x60..0x6F with bit 5 cleared, in every lane
    __m512i high;  // for 0x50..0x5F and 0x70..0x7F likewise, less the `low` delta at the same place
  };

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
    // The zero-masking form: GCC 12 warns of the plain one's undefined start.
    constexpr __mmask16 kEveryLane = 0xFFFF;
    return {_mm512_maskz_broadcast_i32x4(kEveryLane, low),
            _mm512_maskz_broadcast_i32x4(kEveryLane, _mm_sub_epi8(high, low))};
  }

  // As in the SSSE3 pass: with bit 5 cleared both cases of a letter meet in
  // 0x40..0x5F; subtracting 0x40, or 0x50, with signed saturation sends every
  // byte outside the row to 0x80 or above, which the shuffle turns into 0.
  ZORVEK_PASS_INLINE static __m512i Lookup(__m512i chunk, const Letters& letters) {
    const __m512i folded = _mm512_and_si512(chunk, _mm512_set1_epi8(static_cast<char>(0xDF)));
    const __m512i low_index = _mm512_subs_epi8(folded, _mm512_set1_epi8(0x40));
    const __m512i high_index = _mm512_subs_epi8(folded, _mm512_set1_epi8(0x50));
    return _mm512_add_epi8(_mm512_add_epi8(chunk, _mm512_shuffle_epi8(letters.low, low_index)),
                           _mm512_shuffle_epi8(letters.high, high_index));
  }
};

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"), no_sanitize("address"))) std::size_t SubstituteAvx512Bw(
    const char* text, const LetterTable& table, char* result, std::size_t max_chars, char* copy) {
  return WalkChunks<Avx512Bw>(text, table, result, max_chars, copy);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_AVX512_PATH
