#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_AVX512_PATH)

#include <immintrin.h>

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_PASS_INLINE __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2"))) ZORVEK_UNCHECKED_INLINE

#include "chunked_pass.h"
// The layer needs the walk's helpers.
#include "avx512_layer.h"

namespace zorvek {

namespace {

// For processors with AVX-512 VBMI: one byte permute of two registers looks
// up any byte below 0x80 in the first 128 entries of the table.
struct Avx512Vbmi : Avx512Bytes<Avx512Vbmi> {
  struct Letters {
    __m512i first;   // the images of the bytes 0x00..0x3F
    __m512i second;  // of 0x40..0x7F
  };

  ZORVEK_PASS_INLINE static Letters MakeLetters(const LetterTable& table) {
    return {_mm512_loadu_si512(table.data()), _mm512_loadu_si512(table.data() + 64)};
  }

  // The permute reads the low seven bits of each byte, so bytes of 0x80 and
  // above, their own images, are taken back from the chunk: a byte shuffle of
  // all ones gives 0xFF where a byte is below 0x80 and 0 elsewhere (no mask
  // register, which are the scarcer resource here), and a bitwise select
  // picks by it.
  ZORVEK_PASS_INLINE static __m512i Lookup(__m512i chunk, const Letters& letters) {
    const __m512i below_0x80 = _mm512_shuffle_epi8(_mm512_set1_epi8(-1), chunk);
    const __m512i images = _mm512_permutex2var_epi8(letters.first, chunk, letters.second);
    return _mm512_ternarylogic_epi32(below_0x80, images, chunk, 0xCA);  // below 0x80 ? images : chunk
  }
};

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2"), no_sanitize("address"))) std::size_t
SubstituteAvx512Vbmi(const char* text, const LetterTable& table, char* result, std::size_t max_chars, char* copy) {
  return WalkChunks<Avx512Vbmi>(text, table, result, max_chars, copy);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_AVX512_PATH
