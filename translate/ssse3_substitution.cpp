#include "ssse3_substitution.h"

#if defined(ZORVEK_HAVE_SSSE3_PATH)

#include <immintrin.h>

#include <cstdint>

#include "chunked_pass.h"

// Helpers are forced inline: called across a target boundary they would pass
// vectors in memory, which costs more than the work they do.
#define ZORVEK_SSSE3_INLINE __attribute__((target("ssse3"))) ZORVEK_UNCHECKED_INLINE

namespace zorvek {

bool CpuHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

namespace {

struct LetterDeltas {
  __m128i low;   // for the bytes 0x40..0x4F, and 0x60..0x6F with bit 5 cleared
  __m128i high;  // for 0x50..0x5F and 0x70..0x7F likewise, less the `low` delta at the same place
};

// What to add to each byte of 0x40..0x5F to get its substitute (0 for the six
// non-letters there), in two rows of 16. The table treats both cases alike, so
// the same deltas serve 0x60..0x7F.
ZORVEK_SSSE3_INLINE LetterDeltas MakeLetterDeltas(const LetterTable& table) {
  const __m128i low_bytes =
      _mm_setr_epi8(0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F);
  const __m128i high_bytes = _mm_add_epi8(low_bytes, _mm_set1_epi8(0x10));
  const auto* rows = reinterpret_cast<const __m128i*>(table.data() + 0x40);
  const __m128i low = _mm_sub_epi8(_mm_loadu_si128(rows), low_bytes);
  const __m128i high = _mm_sub_epi8(_mm_loadu_si128(rows + 1), high_bytes);
  return {low, _mm_sub_epi8(high, low)};
}

// The delta for every byte of `block`, 0 for non-letters. With bit 5 cleared
// both cases of a letter meet in 0x40..0x5F, and no byte lands there that is
// not in the table's rows. Subtracting 0x40 with signed saturation keeps
// 0x40..0x5F as 0x00..0x1F and sends every other byte to 0x80 or above, which
// the byte shuffle turns into 0; the shuffle reads only the low four bits, so
// 0x50..0x5F get the `low` delta too, which the `high` row, looked up the
// same way from 0x50 on, makes up for.
ZORVEK_SSSE3_INLINE __m128i Deltas(__m128i block, const LetterDeltas& deltas) {
  const __m128i folded = _mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xDF)));
  const __m128i low_index = _mm_subs_epi8(folded, _mm_set1_epi8(0x40));
  const __m128i high_index = _mm_subs_epi8(folded, _mm_set1_epi8(0x50));
  return _mm_add_epi8(_mm_shuffle_epi8(deltas.low, low_index), _mm_shuffle_epi8(deltas.high, high_index));
}

ZORVEK_SSSE3_INLINE __m128i TranslateAll(__m128i block, const LetterDeltas& deltas) {
  return _mm_add_epi8(block, Deltas(block, deltas));
}

ZORVEK_SSSE3_INLINE __m128i TranslateOutside(__m128i block, __m128i inside_tag, const LetterDeltas& deltas) {
  return _mm_add_epi8(block, _mm_andnot_si128(inside_tag, Deltas(block, deltas)));
}

ZORVEK_SSSE3_INLINE __m128i BytesEqual(__m128i block, char byte) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte)); }

ZORVEK_SSSE3_INLINE __m128i TerminatorBytes(__m128i block) { return _mm_cmpeq_epi8(block, _mm_setzero_si128()); }

struct Chunk {
  __m128i a;
  __m128i b;
  __m128i c;
  __m128i d;
};

// Bytes 2k and 2k + 1 of `replicated` spread one bit per byte: byte i of
// the result is 0xFF when bit i of those two bytes is set.
ZORVEK_SSSE3_INLINE __m128i ExpandBytePair(__m128i replicated, int k) {
  const __m128i bit_in_byte = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  const __m128i byte_of_bit = _mm_set_epi64x(0x0101010101010101LL * (2 * k + 1), 0x0101010101010101LL * (2 * k));
  return _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(replicated, byte_of_bit), bit_in_byte), bit_in_byte);
}

// One bit per byte of `mask` spread into a byte mask over 64 bytes: byte k
// is 0xFF when bit k is set.
ZORVEK_SSSE3_INLINE Chunk ExpandBits(std::uint64_t mask) {
  const __m128i replicated = _mm_set1_epi64x(static_cast<long long>(mask));
  return {ExpandBytePair(replicated, 0), ExpandBytePair(replicated, 1), ExpandBytePair(replicated, 2),
          ExpandBytePair(replicated, 3)};
}

// One bit per byte of the chunk, from the top bit of each byte of the four
// blocks.
ZORVEK_SSSE3_INLINE std::uint64_t ByteMask(__m128i a, __m128i b, __m128i c, __m128i d) {
  const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(a)) | static_cast<std::uint32_t>(_mm_movemask_epi8(b))
                                                                          << 16;
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(c)) | static_cast<std::uint32_t>(_mm_movemask_epi8(d))
                                                                           << 16;
  return low | std::uint64_t{high} << 32;
}

ZORVEK_SSSE3_INLINE Chunk LoadChunk(const void* at) {
  const auto* blocks = static_cast<const __m128i*>(at);
  return {_mm_loadu_si128(blocks), _mm_loadu_si128(blocks + 1), _mm_loadu_si128(blocks + 2),
          _mm_loadu_si128(blocks + 3)};
}

ZORVEK_SSSE3_INLINE bool HasTerminator(const Chunk& chunk) {
  const __m128i lowest = _mm_min_epu8(_mm_min_epu8(chunk.a, chunk.b), _mm_min_epu8(chunk.c, chunk.d));
  return _mm_movemask_epi8(TerminatorBytes(lowest)) != 0;
}

// Whether the chunk holds no '<', '>' or terminator: each byte, and each
// byte with '<' and '>' turned into 0, stays above 0.
ZORVEK_SSSE3_INLINE bool IsPlain(const Chunk& chunk) {
  const __m128i bracket_bits = _mm_set1_epi8(0x02);
  const __m128i bracket = _mm_set1_epi8(0x3E);
  const __m128i lowest = _mm_min_epu8(_mm_min_epu8(chunk.a, chunk.b), _mm_min_epu8(chunk.c, chunk.d));
  const __m128i unbracketed = _mm_min_epu8(_mm_min_epu8(_mm_xor_si128(_mm_or_si128(chunk.a, bracket_bits), bracket),
                                                        _mm_xor_si128(_mm_or_si128(chunk.b, bracket_bits), bracket)),
                                           _mm_min_epu8(_mm_xor_si128(_mm_or_si128(chunk.c, bracket_bits), bracket),
                                                        _mm_xor_si128(_mm_or_si128(chunk.d, bracket_bits), bracket)));
  const __m128i zero = _mm_cmpeq_epi8(_mm_min_epu8(lowest, unbracketed), _mm_setzero_si128());
  return _mm_movemask_epi8(zero) == 0;
}

ZORVEK_SSSE3_INLINE void StoreChunk(char* out, const Chunk& chunk) {
  auto* blocks = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(blocks, chunk.a);
  _mm_storeu_si128(blocks + 1, chunk.b);
  _mm_storeu_si128(blocks + 2, chunk.c);
  _mm_storeu_si128(blocks + 3, chunk.d);
}

// Stores the first `count` bytes of the chunk, count < 64, and nothing after
// them; from registers, so no stack memory is involved.
ZORVEK_SSSE3_INLINE void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
  __m128i first = chunk.a;
  __m128i second = chunk.b;
  if ((count & 32) != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk.a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + 1, chunk.b);
    out += 32;
    first = chunk.c;
    second = chunk.d;
  }
  __m128i part = first;
  if ((count & 16) != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    out += 16;
    part = second;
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
ZORVEK_SSSE3_INLINE std::size_t TranslateDetailed(const Chunk& chunk, std::size_t to_boundary, std::size_t room,
                                                  const Outputs& outputs, std::size_t written, bool& open_at_end,
                                                  bool& last, bool& had_brackets, const LetterDeltas& deltas) {
  const std::uint64_t counted = to_boundary == ChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << to_boundary) - 1;
  // In the middle of a text a terminator is rare: one test of the whole
  // chunk tells whether to look for it.
  const std::uint64_t terminators = InTheMiddle && !HasTerminator(chunk)
                                        ? 0
                                        : ByteMask(TerminatorBytes(chunk.a), TerminatorBytes(chunk.b),
                                                   TerminatorBytes(chunk.c), TerminatorBytes(chunk.d)) &
                                              counted;
  const std::uint64_t opens =
      ByteMask(BytesEqual(chunk.a, '<'), BytesEqual(chunk.b, '<'), BytesEqual(chunk.c, '<'), BytesEqual(chunk.d, '<')) &
      counted;
  const std::uint64_t closes =
      ByteMask(BytesEqual(chunk.a, '>'), BytesEqual(chunk.b, '>'), BytesEqual(chunk.c, '>'), BytesEqual(chunk.d, '>')) &
      counted;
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

  const Chunk inside = ExpandBits(TagBytes(opens, closes, open_at_end));
  const Chunk translated{TranslateOutside(chunk.a, inside.a, deltas), TranslateOutside(chunk.b, inside.b, deltas),
                         TranslateOutside(chunk.c, inside.c, deltas), TranslateOutside(chunk.d, inside.d, deltas)};

  // Whole stores into the result area may run past `count`: those bytes are
  // overwritten by the next chunk or follow the terminator. The copy takes
  // whole stores only when all 64 bytes count.
  if (InTheMiddle || written + ChunkSize <= outputs.capacity) {
    StoreChunk(outputs.result + written, translated);
  } else {
    StoreFirstBytes(outputs.result + written, translated, count);
  }
  if (outputs.copy != nullptr) {
    if (count == ChunkSize) {
      StoreChunk(outputs.copy + written, translated);
    } else {
      StoreFirstBytes(outputs.copy + written, translated, count);
    }
  }
  return count;
}

// The AVX2 pass's walk, 16 bytes to a register: the first chunk from the
// text's own address when its 64 bytes lie within one page, else byte by
// byte up to the first 64-byte boundary; every later chunk aligned. Reads may
// take in bytes after the terminator that are mapped but not the caller's,
// so AddressSanitizer must not check these loads; nothing is kept on the
// stack (see chunked_pass.h).
//
// A chunk is read whole before any of it is written, and a copy gets exactly
// the bytes already read, so the copy may be the text itself.
//
// The walk is made twice over, with a copy and without, so that neither
// tests for the copy chunk by chunk.
template <bool WithCopy>
ZORVEK_SSSE3_INLINE std::size_t Walk(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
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

  // Aligned chunks while the cap is more than a chunk away; after a chunk
  // with a tag edge the next goes straight to the detailed path.
  while (!last && written + ChunkSize < max_chars) {
    const Chunk chunk = LoadChunk(text + written);
    if (had_brackets || !IsPlain(chunk)) {
      written += TranslateDetailed<true>(chunk, ChunkSize, max_chars - written, outputs, written, open_at_end, last,
                                         had_brackets, deltas);
      continue;
    }
    if (open_at_end) {
      StoreChunk(result + written, chunk);
      if (WithCopy) {
        StoreChunk(copy + written, chunk);
      }
    } else {
      const Chunk translated{TranslateAll(chunk.a, deltas), TranslateAll(chunk.b, deltas),
                             TranslateAll(chunk.c, deltas), TranslateAll(chunk.d, deltas)};
      StoreChunk(result + written, translated);
      if (WithCopy) {
        StoreChunk(copy + written, translated);
      }
    }
    written += ChunkSize;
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

__attribute__((target("ssse3"), no_sanitize("address"))) std::size_t SubstituteSsse3(
    const char* text, const LetterTable& table, char* result, std::size_t max_chars, char* copy) {
  return copy != nullptr ? Walk<true>(text, table, result, max_chars, copy)
                         : Walk<false>(text, table, result, max_chars, nullptr);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_SSSE3_PATH
