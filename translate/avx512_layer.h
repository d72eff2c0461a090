// The basic operations that both AVX-512 passes share, a chunk in one
// 512-bit register: compiled for each pass's target, after chunked_pass.h.
// Compares give mask registers, which pick bytes for stores, loads and
// blends directly, so tag state costs no round trip through byte masks.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace zorvek {
namespace {

// Pass, the layer of one AVX-512 pass, derives from Avx512Bytes<Pass> and
// adds its Letters, MakeLetters and Lookup.
template <typename Pass>
struct Avx512Bytes {
  using Chunk = __m512i;
  using Lanes = __mmask64;

  static constexpr bool kMasksInRegisters = true;
  static constexpr bool kLoadsFirstBytes = true;
  static constexpr bool kTestsPlainPairs = false;

  ZORVEK_PASS_INLINE static Chunk Load(const char* at) { return _mm512_loadu_si512(at); }

  // A masked load reads nothing of the bytes it leaves out, so it cannot
  // fault on a page after them.
  ZORVEK_PASS_INLINE static Chunk LoadFirstBytes(const char* at, std::size_t count) {
    return _mm512_maskz_loadu_epi8(FirstBits(count), at);
  }

  ZORVEK_PASS_INLINE static void Store(char* out, Chunk chunk) { _mm512_storeu_si512(out, chunk); }

  ZORVEK_PASS_INLINE static void StoreFirstBytes(char* out, Chunk chunk, std::size_t count) {
    _mm512_mask_storeu_epi8(out, FirstBits(count), chunk);
  }

  ZORVEK_PASS_INLINE static Chunk Xor(Chunk a, Chunk b) { return _mm512_xor_si512(a, b); }
  ZORVEK_PASS_INLINE static Chunk Min(Chunk a, Chunk b) { return _mm512_min_epu8(a, b); }
  ZORVEK_PASS_INLINE static bool AnyZero(Chunk chunk) { return _mm512_testn_epi8_mask(chunk, chunk) != 0; }

  ZORVEK_PASS_INLINE static std::uint64_t BytesEqual(Chunk chunk, char byte) {
    return _mm512_cmpeq_epi8_mask(chunk, _mm512_set1_epi8(byte));
  }

  ZORVEK_PASS_INLINE static Lanes LanesOf(std::uint64_t bits) { return bits; }

  // Pass::Lookup's bytes outside `lanes`, the chunk's in them.
  template <typename Letters>
  ZORVEK_PASS_INLINE static Chunk LookupOutside(Chunk chunk, Lanes lanes, const Letters& letters) {
    return _mm512_mask_blend_epi8(lanes, Pass::Lookup(chunk, letters), chunk);
  }
};

}  // namespace
}  // namespace zorvek
