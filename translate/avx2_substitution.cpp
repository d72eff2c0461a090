#include "avx2_substitution.h"

#if defined(ZORVEK_HAVE_AVX2_PATH)

#include <immintrin.h>

#include <cstdint>

#include "chunked_pass.h"

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_AVX2_INLINE __attribute__((target("avx2"))) ZORVEK_UNCHECKED_INLINE

namespace zorvek {

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

namespace {

struct LetterDeltas {
  __m256i low;   // for the bytes 0x40..0x4F and 0x60..0x6F, in both 128-bit lanes
  __m256i high;  // for the bytes 0x50..0x5F and 0x70..0x7F, likewise
};

// What to add to each byte of 0x40..0x5F to get its substitute (0 for the six
// non-letters there). The table treats both cases alike, so the same deltas
// serve 0x60..0x7F.
ZORVEK_AVX2_INLINE LetterDeltas MakeLetterDeltas(const LetterTable& table) {
  const __m256i row_bytes =
      _mm256_setr_epi8(0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
                       0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F);
  const __m256i row_images = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data() + 0x40));
  const __m256i row_deltas = _mm256_sub_epi8(row_images, row_bytes);
  return {_mm256_permute2x128_si256(row_deltas, row_deltas, 0x00),
          _mm256_permute2x128_si256(row_deltas, row_deltas, 0x11)};
}

// The delta for every byte of `block`, 0 for non-letters. Subtracting 0x40
// with signed saturation keeps 0x40..0x7F as 0x00..0x3F and sends every other
// byte to 0x80 or above, which the byte shuffles turn into 0. Bit 4 then picks
// the half of the table.
ZORVEK_AVX2_INLINE __m256i Deltas(__m256i block, const LetterDeltas& deltas) {
  const __m256i index = _mm256_subs_epi8(block, _mm256_set1_epi8(0x40));
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(deltas.low, index), _mm256_shuffle_epi8(deltas.high, index),
                            _mm256_slli_epi16(index, 3));
}

ZORVEK_AVX2_INLINE __m256i TranslateAll(__m256i block, const LetterDeltas& deltas) {
  return _mm256_add_epi8(block, Deltas(block, deltas));
}

ZORVEK_AVX2_INLINE __m256i TranslateOutside(__m256i block, __m256i inside_tag, const LetterDeltas& deltas) {
  return _mm256_add_epi8(block, _mm256_andnot_si256(inside_tag, Deltas(block, deltas)));
}

ZORVEK_AVX2_INLINE __m256i BytesEqual(__m256i block, char byte) {
  return _mm256_cmpeq_epi8(block, _mm256_set1_epi8(byte));
}

ZORVEK_AVX2_INLINE __m256i TerminatorBytes(__m256i block) { return _mm256_cmpeq_epi8(block, _mm256_setzero_si256()); }

ZORVEK_AVX2_INLINE std::uint64_t ByteMask(__m256i first, __m256i second) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(first)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(second))} << 32;
}

struct Chunk {
  __m256i first;
  __m256i second;
};

// One bit per byte of `mask` spread into a byte mask over 64 bytes: byte k
// is 0xFF when bit k is set.
ZORVEK_AVX2_INLINE Chunk ExpandBits(std::uint64_t mask) {
  const __m256i replicated = _mm256_set1_epi64x(static_cast<long long>(mask));
  const __m256i bit_in_byte = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  const __m256i first_bytes =
      _mm256_setr_epi64x(0x0000000000000000, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303);
  const __m256i second_bytes =
      _mm256_setr_epi64x(0x0404040404040404, 0x0505050505050505, 0x0606060606060606, 0x0707070707070707);
  return {_mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(replicated, first_bytes), bit_in_byte), bit_in_byte),
          _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(replicated, second_bytes), bit_in_byte), bit_in_byte)};
}

ZORVEK_AVX2_INLINE Chunk LoadChunk(const void* at) {
  const auto* blocks = static_cast<const __m256i*>(at);
  return {_mm256_loadu_si256(blocks), _mm256_loadu_si256(blocks + 1)};
}

ZORVEK_AVX2_INLINE bool HasTerminator(const Chunk& chunk) {
  const __m256i zero = TerminatorBytes(_mm256_min_epu8(chunk.first, chunk.second));
  return !_mm256_testz_si256(zero, zero);
}

// Whether the chunk holds no '<', '>' or terminator: each byte, and each
// byte with '<' and '>' turned into 0, stays above 0.
ZORVEK_AVX2_INLINE bool IsPlain(const Chunk& chunk) {
  const __m256i bracket_bits = _mm256_set1_epi8(0x02);
  const __m256i bracket = _mm256_set1_epi8(0x3E);
  const __m256i first_unbracketed = _mm256_xor_si256(_mm256_or_si256(chunk.first, bracket_bits), bracket);
  const __m256i second_unbracketed = _mm256_xor_si256(_mm256_or_si256(chunk.second, bracket_bits), bracket);
  const __m256i lowest = _mm256_min_epu8(_mm256_min_epu8(chunk.first, chunk.second),
                                         _mm256_min_epu8(first_unbracketed, second_unbracketed));
  const __m256i zero = _mm256_cmpeq_epi8(lowest, _mm256_setzero_si256());
  return _mm256_testz_si256(zero, zero);
}

ZORVEK_AVX2_INLINE void StoreChunk(char* out, __m256i first, __m256i second) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + 1, second);
}

// Stores the first `count` bytes of `first` and `second`, count < 64, and
// nothing after them; from registers, so no stack memory is involved.
ZORVEK_AVX2_INLINE void StoreFirstBytes(char* out, __m256i first, __m256i second, std::size_t count) {
  __m256i rest = first;
  if ((count & 32) != 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
    out += 32;
    rest = second;
  }
  __m128i part = _mm256_castsi256_si128(rest);
  if ((count & 16) != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), part);
    out += 16;
    part = _mm256_extracti128_si256(rest, 1);
  }
  if ((count & 8) != 0) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), part);
    out += 8;
    part = _mm_srli_si128(part, 8);
  }
  if ((count & 4) != 0) {
    _mm_storeu_si32(out, part);
    out += 4;
    part = _mm_srli_si128(part, 4);
  }
  if ((count & 2) != 0) {
    _mm_storeu_si16(out, part);
    out += 2;
    part = _mm_srli_si128(part, 2);
  }
  if ((count & 1) != 0) {
    *out = static_cast<char>(_mm_cvtsi128_si32(part));
  }
}

// Translates a chunk with tag edges or an end in it. Its bytes that count
// number at most `to_boundary` and at most `room`. Returns how many it wrote
// at `written`, and sets `last` when the text or the cap ends within them and
// `had_brackets` when it held a '<' or '>'. In the middle of the text, where
// the cap is more than a chunk away and the chunk is whole, the checks for
// the cap and for the end of the result area drop out.
template <bool InTheMiddle>
ZORVEK_AVX2_INLINE std::size_t TranslateDetailed(const Chunk& chunk, std::size_t to_boundary, std::size_t room,
                                                 const Outputs& outputs, std::size_t written, bool& open_at_end,
                                                 bool& last, bool& had_brackets, const LetterDeltas& deltas) {
  const std::uint64_t counted = to_boundary == ChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << to_boundary) - 1;
  // In the middle of a text a terminator is rare: one test of both halves
  // at once tells whether to look for it.
  const std::uint64_t terminators =
      InTheMiddle && !HasTerminator(chunk)
          ? 0
          : ByteMask(TerminatorBytes(chunk.first), TerminatorBytes(chunk.second)) & counted;
  const std::uint64_t opens = ByteMask(BytesEqual(chunk.first, '<'), BytesEqual(chunk.second, '<')) & counted;
  const std::uint64_t closes = ByteMask(BytesEqual(chunk.first, '>'), BytesEqual(chunk.second, '>')) & counted;
  had_brackets = (opens | closes) != 0;

  std::size_t count = to_boundary;
  last = false;
  if (terminators != 0) {
    count = static_cast<std::size_t>(__builtin_ctzll(terminators));
    last = true;
  }
  if (!InTheMiddle && count >= room) {
    count = room;
    last = true;
  }

  const Chunk inside_bytes = ExpandBits(TagBytes(opens, closes, open_at_end));
  const __m256i first = TranslateOutside(chunk.first, inside_bytes.first, deltas);
  const __m256i second = TranslateOutside(chunk.second, inside_bytes.second, deltas);

  // Whole stores into the result area may run past `count`: those bytes are
  // overwritten by the next chunk or follow the terminator. The copy takes
  // whole stores only when all 64 bytes count.
  if (InTheMiddle || written + ChunkSize <= outputs.capacity) {
    StoreChunk(outputs.result + written, first, second);
  } else {
    StoreFirstBytes(outputs.result + written, first, second, count);
  }
  if (outputs.copy != nullptr) {
    if (count == ChunkSize) {
      StoreChunk(outputs.copy + written, first, second);
    } else {
      StoreFirstBytes(outputs.copy + written, first, second, count);
    }
  }
  return count;
}

// Reads 64 bytes at a time. The first chunk is read from the text's own
// address when those 64 bytes lie within one page; else its bytes up to the
// first 64-byte boundary are taken one by one. Every later chunk starts on a
// 64-byte boundary, so no read crosses into a page the text does not reach.
// Reads may take in bytes after the terminator that are mapped but not the
// caller's, so AddressSanitizer must not check these loads. Nothing here or
// in the helpers inlined into it keeps memory on the stack: the sanitizer's
// scope marks on such memory would outlive an unchecked function's frame.
//
// A chunk is read whole before any of it is written, and a copy gets exactly
// the bytes already read, so the copy may be the text itself.
//
// The walk is made twice over, with a copy and without, so that neither
// tests for the copy chunk by chunk.
template <bool WithCopy>
ZORVEK_AVX2_INLINE std::size_t Walk(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                                    char* copy) {
  const LetterDeltas deltas = MakeLetterDeltas(table);
  const Outputs outputs{result, max_chars + 1, WithCopy ? copy : nullptr};
  std::size_t written = 0;
  bool open_at_end = false;
  bool last = false;
  bool had_brackets = false;

  // The first chunk, up to the first 64-byte boundary in the text.
  {
    const std::size_t to_boundary = BytesToChunkBoundary(text);
    if (FirstChunkWithinPage(text)) {
      written = TranslateDetailed<false>(LoadChunk(text), to_boundary, max_chars, outputs, 0, open_at_end, last,
                                         had_brackets, deltas);
    } else {
      written = TranslateHead(text, table, to_boundary, max_chars, outputs, open_at_end, last);
    }
  }

  // Aligned chunks while the cap is more than a chunk away. Most chunks of
  // most messages hold no tag edge and no terminator; in markup-dense text
  // tags come in runs of chunks, so after a chunk with a tag edge the next
  // goes straight to the detailed path. A run of either kind has a tight
  // loop of its own, which keeps its constants in registers.
  while (!last && written + ChunkSize < max_chars) {
    const Chunk chunk = LoadChunk(text + written);
    if (had_brackets || !IsPlain(chunk)) {
      written += TranslateDetailed<true>(chunk, ChunkSize, max_chars - written, outputs, written, open_at_end, last,
                                         had_brackets, deltas);
      while (had_brackets && !last && written + ChunkSize < max_chars) {
        written += TranslateDetailed<true>(LoadChunk(text + written), ChunkSize, max_chars - written, outputs, written,
                                           open_at_end, last, had_brackets, deltas);
      }
      continue;
    }
    if (open_at_end) {
      StoreChunk(result + written, chunk.first, chunk.second);
      if (WithCopy) {
        StoreChunk(copy + written, chunk.first, chunk.second);
      }
      written += ChunkSize;
      continue;
    }
    // A run of plain chunks outside a tag.
    Chunk plain = chunk;
    for (;;) {
      const __m256i first = TranslateAll(plain.first, deltas);
      const __m256i second = TranslateAll(plain.second, deltas);
      StoreChunk(result + written, first, second);
      if (WithCopy) {
        StoreChunk(copy + written, first, second);
      }
      written += ChunkSize;
      if (written + ChunkSize >= max_chars) {
        break;
      }
      plain = LoadChunk(text + written);
      if (!IsPlain(plain)) {
        break;
      }
    }
  }

  // The chunks that reach the cap.
  while (!last) {
    written += TranslateDetailed<false>(LoadChunk(text + written), ChunkSize, max_chars - written, outputs, written,
                                        open_at_end, last, had_brackets, deltas);
  }
  result[written] = '\0';
  if (WithCopy) {
    copy[written] = '\0';
  }
  return written;
}

}  // namespace

__attribute__((target("avx2"), no_sanitize("address"))) std::size_t SubstituteAvx2(const char* text,
                                                                                   const LetterTable& table,
                                                                                   char* result, std::size_t max_chars,
                                                                                   char* copy) {
  return copy != nullptr ? Walk<true>(text, table, result, max_chars, copy)
                         : Walk<false>(text, table, result, max_chars, nullptr);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_AVX2_PATH
