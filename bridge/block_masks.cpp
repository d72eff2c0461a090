/*
 * Turns text into 64-bit words, one for each 64-byte block and kind of byte, where bit i stands
 * for byte i of the block, and writes bytes back wherever such words have bits set. Each job has a
 * plain version that defines the result, and faster layers in vector instructions have to agree
 * with it bit for bit. The layers that can run here are listed once, best first, and the ordinary
 * entry points keep using the first of them. The entry points ending in With take the layer from
 * the caller instead. The mask finders see whole blocks only, while the writers take a size in
 * bytes and finish a last, partial block with the plain code.
 */
#include "block_masks.h"

#include <array>
#include <bit>
#include <cstring>

#include "block_searches.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set for 32-bit and 64-bit x86 alike; the AVX-512 code is further limited to 64-bit. Where
// neither this nor aarch64 applies, only the plain versions are built.
#define ZORVEK_MARKUP_X86 1
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace zorvek_bridge {

namespace {

// All ones, which no index into a text can be, so that 0 stays free to mean a match on the first
// byte.
constexpr std::size_t kNotFound = ~std::size_t{0};

// Reads exactly blocks * 64 bytes and has no notion of a shorter last block, so the caller must
// have that many bytes readable and room for `blocks` entries in `masks`. The vector finders have
// the same contract.
void FindPlain(const char* text, std::size_t blocks, MarkupMasks* masks) {
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    MarkupMasks found{};
    for (std::size_t at = 0; at < kMaskBlock; ++at) {
      const std::uint64_t bit = std::uint64_t{1} << at;
      switch (text[at]) {
        case '<':
          found.opens |= bit;
          break;
        case '>':
          found.closes |= bit;
          break;
        case '&':
          found.ampersands |= bit;
          break;
        case ':':
          found.colons |= bit;
          break;
        case '.':
          found.dots |= bit;
          break;
        case 'w':
        case 'W':
          found.ws |= bit;
          break;
        case ';':
          found.semicolons |= bit;
          break;
        default:
          break;
      }
    }
    masks[k] = found;
  }
}

// Whether `byte` lies in [first, first + count): one unsigned compare.
constexpr bool InRange(unsigned char byte, unsigned char first, unsigned char count) {
  // The subtraction is done as int, so the cast back to a byte is what makes values below `first`
  // wrap to large ones. For '0' and 10, the byte '/' gives 255 and fails, '9' gives 9 and passes,
  // and ':' gives 10 and fails. Without the cast '/' would give -1 and pass.
  return static_cast<unsigned char>(byte - first) < count;
}

void FindNamesPlain(const char* text, std::size_t blocks, NameMasks* masks) {
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    NameMasks found{};
    for (std::size_t at = 0; at < kMaskBlock; ++at) {
      const std::uint64_t bit = std::uint64_t{1} << at;
      const auto byte = static_cast<unsigned char>(text[at]);
      const auto lower = static_cast<unsigned char>(byte | 0x20);  // "A" to "Z" become "a" to "z", and no other byte
      if (InRange(lower, 'a', 26)) found.letters |= bit;
      // Digits and '#' are tested on the byte as it came. Lowered, the control byte 0x15 would
      // become 0x35, which is '5', and 0x03 would become '#'.
      if (InRange(byte, '0', 10)) found.digits |= bit;
      if (InRange(lower, 'a', 6)) found.hex_letters |= bit;
      if (byte == '#') found.hashes |= bit;
      if (lower == 'x') found.xs |= bit;
    }
    masks[k] = found;
  }
}

// Answers what kind of start the blocks hold, not where. `ws_before` carries the w bits of the
// previous block in and those of the last block out, so that a run of w's and its dot may lie on
// two sides of a block boundary, even between two calls.
StartsFound StartsPlain(const char* text, std::size_t blocks, std::uint64_t& ws_before) {
  std::uint64_t ampersands = 0;
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    std::uint64_t others = 0;
    std::uint64_t dots = 0;
    std::uint64_t ws = 0;
    for (std::size_t at = 0; at < kMaskBlock; ++at) {
      // The bits of all blocks are merged into one word here, which loses their places; only
      // whether the word is zero is used.
      ampersands |= std::uint64_t{text[at] == '&'} << at;
      others |= std::uint64_t{text[at] == ':'} << at;
      dots |= std::uint64_t{text[at] == '.'} << at;
      ws |= std::uint64_t{(text[at] | 0x20) == 'w'} << at;
    }
    // This outranks ampersands: the first such block ends the search, whatever was gathered before
    // it. `ws_before` is then still that of the block before the hit, and the vector versions must
    // leave it the same way.
    if ((others | WwwDots(dots, ws, ws_before)) != 0) return StartsFound::Others;
    ws_before = ws;
  }
  return ampersands != 0 ? StartsFound::OnlyAmpersands : StartsFound::None;
}

// `size` is the end of the part not yet searched. It is lowered before the read, so the unsigned
// value can't wrap, and an empty text goes straight to kNotFound.
std::size_t LastOfEitherPlain(const char* text, std::size_t size, char a, char b) {
  while (size > 0) {
    --size;
    if (text[size] == a || text[size] == b) return size;
  }
  return kNotFound;
}

// Each byte 0xFF where bit i of the index is set, 0 elsewhere.
constexpr std::array<std::uint64_t, 256> kByteMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (std::size_t bits = 0; bits < 256; ++bits) {
    for (std::size_t i = 0; i < 8; ++i) {
      // Index 5, with bits 0 and 2 set, gives 0x0000000000FF00FF. Bit 0 goes to the lowest byte,
      // which is the first in memory only on a little-endian machine, hence the test for that
      // where the table is used.
      if ((bits >> i) & 1) masks[bits] |= std::uint64_t{0xFF} << (8 * i);
    }
  }
  return masks;
}();

// Blends eight bytes at a time, each group with a bit set; byte by byte in a
// last group the text ends inside, and on a big-endian machine.
// `eight(at)` gives the eight bytes to take at `at`, `one(at)` the byte there.
template <typename Eight, typename One>
void WriteByGroups(char* to, std::size_t size, const std::uint64_t* masks, std::size_t from_block, Eight eight,
                   One one) {
  // `from_block` lets a vector version hand over just its remainder. With 130 bytes and from_block
  // 2 one block is visited, since 128 < 130; with 128 bytes none is. `masks` needs a word for the
  // partial block too.
  for (std::size_t k = from_block; k * kMaskBlock < size; ++k) {
    for (std::uint64_t word = masks[k]; word != 0;) {
      // The lowest set bit picks the next group, so groups without bits cost nothing. If bit 19 is
      // the lowest, the group is 2 and `at` lies 16 bytes into the block.
      const int group = std::countr_zero(word) / 8;
      const std::size_t at = k * kMaskBlock + static_cast<std::size_t>(group) * 8;
      const std::uint64_t bits = (word >> (group * 8)) & 0xFF;
      // Clears the group's eight bits together, which is what ends the loop after at most eight
      // rounds.
      word &= ~(std::uint64_t{0xFF} << (group * 8));
      // Tested before `eight` is called, because that may read eight bytes of a source that ends
      // where the text does.
      if (at + 8 <= size && std::endian::native == std::endian::little) {
        const std::uint64_t mask = kByteMasks[bits];
        std::uint64_t old;
        std::memcpy(&old, to + at, sizeof old);
        // Bytes with a clear bit are written back with their old value, so the whole group of `to`
        // is stored and not only the chosen bytes.
        old = (old & ~mask) | (eight(at) & mask);
        std::memcpy(to + at, &old, sizeof old);
      } else {
        for (std::size_t i = 0; i < 8; ++i) {
          // Only the bit decides here; at + i isn't compared with `size`. The masks must therefore
          // have no bits set at or past the end of the text.
          if ((bits >> i) & 1) to[at + i] = one(at + i);
        }
      }
    }
  }
}

void FillPlain(char* to, std::size_t size, const std::uint64_t* masks, std::size_t from_block, char byte) {
  // The multiplication repeats the byte in all eight places: 0x2A becomes 0x2A2A2A2A2A2A2A2A. The
  // cast matters for bytes from 0x80 up, which as a negative char would be sign-extended and spoil
  // the product.
  const std::uint64_t eight = 0x0101010101010101 * static_cast<unsigned char>(byte);
  WriteByGroups(
      to, size, masks, from_block, [&](std::size_t) { return eight; }, [&](std::size_t) { return byte; });
}

// Both texts use the same offsets and must both be `size` bytes long. Source bytes are read in
// whole groups of eight, but those with a clear bit are dropped in the blend.
void CopyPlain(char* to, const char* from, std::size_t size, const std::uint64_t* masks, std::size_t from_block) {
  WriteByGroups(
      to, size, masks, from_block,
      [&](std::size_t at) {
        std::uint64_t eight;
        std::memcpy(&eight, from + at, sizeof eight);
        return eight;
      },
      [&](std::size_t at) { return from[at]; });
}

#if defined(ZORVEK_MARKUP_X86)

// Helpers are forced inline: called across a target boundary they would
// pass vectors in memory.
#define ZORVEK_MARKUP_INLINE(target_name) __attribute__((target(target_name), always_inline)) inline

// Bits 16 * part and on: the bytes of `bytes` that are `wanted`.
ZORVEK_MARKUP_INLINE("sse2") std::uint64_t Sse2Bits(__m128i bytes, __m128i wanted, unsigned part) {
  // The value is widened before it is shifted, since part 3 moves up by 48 bits, more than a
  // 32-bit int can hold. Byte 2 of part 3 thus becomes bit 50.
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))} << (16 * part);
}

// Four 16-byte parts a block.
__attribute__((target("sse2"))) void FindSse2(const char* text, std::size_t blocks, MarkupMasks* masks) {
  const __m128i open = _mm_set1_epi8('<');
  const __m128i close = _mm_set1_epi8('>');
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i w = _mm_set1_epi8('w');
  const __m128i lower = _mm_set1_epi8(0x20);  // "W" | 0x20 is "w", and no other byte's
  const __m128i semicolon = _mm_set1_epi8(';');
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    MarkupMasks found{};
    for (unsigned part = 0; part < 4; ++part) {
      // An unaligned load, as the text may start at any address.
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
      found.opens |= Sse2Bits(bytes, open, part);
      found.closes |= Sse2Bits(bytes, close, part);
      found.ampersands |= Sse2Bits(bytes, ampersand, part);
      found.colons |= Sse2Bits(bytes, colon, part);
      found.dots |= Sse2Bits(bytes, dot, part);
      // Only this compare may use the lowered bytes. For the others it would invent matches: the
      // control byte 0x1A, for one, would turn into ':'.
      found.ws |= Sse2Bits(_mm_or_si128(bytes, lower), w, part);
      found.semicolons |= Sse2Bits(bytes, semicolon, part);
    }
    masks[k] = found;
  }
}

// Bits 16 * part and on: the bytes of `bytes` in [first, first + count).
ZORVEK_MARKUP_INLINE("sse2") std::uint64_t Sse2RangeBits(__m128i bytes, char first, char count, unsigned part) {
  const __m128i from_first = _mm_sub_epi8(bytes, _mm_set1_epi8(first));
  // SSE2 has no unsigned less-than for bytes, so a byte is in range when the minimum of it and
  // count - 1 is the byte itself. For '0' and 10, '5' gives min(5, 9) = 5 and matches, while '/'
  // wraps to 255 and gives 9, which doesn't. `count` must be at least 1, as 0 would make the limit
  // 255 and match everything.
  const __m128i within =
      _mm_cmpeq_epi8(_mm_min_epu8(from_first, _mm_set1_epi8(static_cast<char>(count - 1))), from_first);
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(within))} << (16 * part);
}

__attribute__((target("sse2"))) void FindNamesSse2(const char* text, std::size_t blocks, NameMasks* masks) {
  const __m128i lower = _mm_set1_epi8(0x20);
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    NameMasks found{};
    for (unsigned part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
      const __m128i lowered = _mm_or_si128(bytes, lower);
      found.letters |= Sse2RangeBits(lowered, 'a', 26, part);
      found.digits |= Sse2RangeBits(bytes, '0', 10, part);
      found.hex_letters |= Sse2RangeBits(lowered, 'a', 6, part);
      found.hashes |= Sse2Bits(bytes, _mm_set1_epi8('#'), part);
      found.xs |= Sse2Bits(lowered, _mm_set1_epi8('x'), part);
    }
    masks[k] = found;
  }
}

// The bytes of the block in `low` and `high` that are `wanted`.
ZORVEK_MARKUP_INLINE("avx2") std::uint64_t Avx2Bits(__m256i low, __m256i high, __m256i wanted) {
  // The cast to unsigned comes before the widening: with a match on byte 31 the int is negative,
  // and sign extension would set all 32 bits that belong to the high half.
  const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
  const auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
  return std::uint64_t{low_bits} | std::uint64_t{high_bits} << 32;
}

// Two 32-byte halves a block.
__attribute__((target("avx2"))) void FindAvx2(const char* text, std::size_t blocks, MarkupMasks* masks) {
  const __m256i open = _mm256_set1_epi8('<');
  const __m256i close = _mm256_set1_epi8('>');
  const __m256i ampersand = _mm256_set1_epi8('&');
  const __m256i colon = _mm256_set1_epi8(':');
  const __m256i dot = _mm256_set1_epi8('.');
  const __m256i w = _mm256_set1_epi8('w');
  const __m256i lower = _mm256_set1_epi8(0x20);
  const __m256i semicolon = _mm256_set1_epi8(';');
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
    // The values are matched to the fields by position alone. A change in the order of
    // MarkupMasks' fields must be made here and in the other brace lists that fill it, and no
    // compiler error would tell, as all are 64-bit words.
    masks[k] = {Avx2Bits(low, high, open),      Avx2Bits(low, high, close),
                Avx2Bits(low, high, ampersand), Avx2Bits(low, high, colon),
                Avx2Bits(low, high, dot),       Avx2Bits(_mm256_or_si256(low, lower), _mm256_or_si256(high, lower), w),
                Avx2Bits(low, high, semicolon)};
  }
}

// The bytes of 32 in [first, first + count), as 32 bits.
ZORVEK_MARKUP_INLINE("avx2") std::uint32_t Avx2HalfRangeBits(__m256i bytes, char first, char count) {
  const __m256i from_first = _mm256_sub_epi8(bytes, _mm256_set1_epi8(first));
  const __m256i last = _mm256_set1_epi8(static_cast<char>(count - 1));
  // The same minimum test as for SSE2, because AVX2 compares bytes only as signed values.
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(from_first, last), from_first)));
}

// The bytes of the block in `low` and `high` in [first, first + count).
ZORVEK_MARKUP_INLINE("avx2") std::uint64_t Avx2RangeBits(__m256i low, __m256i high, char first, char count) {
  return std::uint64_t{Avx2HalfRangeBits(low, first, count)} | std::uint64_t{Avx2HalfRangeBits(high, first, count)}
                                                                   << 32;
}

__attribute__((target("avx2"))) void FindNamesAvx2(const char* text, std::size_t blocks, NameMasks* masks) {
  const __m256i lower = _mm256_set1_epi8(0x20);
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
    const __m256i low_lowered = _mm256_or_si256(low, lower);
    const __m256i high_lowered = _mm256_or_si256(high, lower);
    masks[k] = {Avx2RangeBits(low_lowered, high_lowered, 'a', 26), Avx2RangeBits(low, high, '0', 10),
                Avx2RangeBits(low_lowered, high_lowered, 'a', 6), Avx2Bits(low, high, _mm256_set1_epi8('#')),
                Avx2Bits(low_lowered, high_lowered, _mm256_set1_epi8('x'))};
  }
}

// 32 bits of a mask as 32 bytes, 0xFF where a bit is set.
ZORVEK_MARKUP_INLINE("avx2") __m256i Avx2ByteMask(std::uint32_t bits) {
  // Byte i takes byte i / 8 of the bits, then keeps bit i % 8 of it.
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(bits)),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
  // Byte 10, for example, takes byte 1 of the bits and keeps bit 2 of it, so it is 0xFF exactly
  // when bit 10 is set. Comparing with the kept bit instead of with zero gives the mask the right
  // way round. The shuffle picks within 16-byte lanes, which works because each lane holds the
  // full 32 bits.
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// Whole blocks by blends of 32 bytes; a last block the text ends inside by
// the plain groups, so that nothing past the text is read or written.
__attribute__((target("avx2"))) void FillAvx2(char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  const __m256i bytes = _mm256_set1_epi8(byte);
  const std::size_t whole = size / kMaskBlock;
  for (std::size_t k = 0; k < whole; ++k) {
    // A block without bits is neither read nor written.
    if (masks[k] == 0) continue;
    for (std::size_t half = 0; half < 2; ++half) {
      auto* const at = reinterpret_cast<__m256i*>(to + k * kMaskBlock + 32 * half);
      const __m256i mask = Avx2ByteMask(static_cast<std::uint32_t>(masks[k] >> (32 * half)));
      // The store covers all 32 bytes, putting old values back where the mask is clear. Nothing
      // else may be writing to neighbouring bytes of `to` meanwhile, even ones whose bits are
      // clear.
      _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), bytes, mask));
    }
  }
  // With 200 bytes, three blocks were done above and this call finishes bytes 192 to 199. If the
  // size is a multiple of 64 it finds nothing to do.
  FillPlain(to, size, masks, whole, byte);
}

__attribute__((target("avx2"))) void CopyAvx2(char* to, const char* from, std::size_t size,
                                              const std::uint64_t* masks) {
  const std::size_t whole = size / kMaskBlock;
  for (std::size_t k = 0; k < whole; ++k) {
    if (masks[k] == 0) continue;
    for (std::size_t half = 0; half < 2; ++half) {
      const std::size_t offset = k * kMaskBlock + 32 * half;
      auto* const at = reinterpret_cast<__m256i*>(to + offset);
      // All 32 source bytes are read, wanted or not, which is within bounds because only whole
      // blocks reach this loop.
      const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + offset));
      const __m256i mask = Avx2ByteMask(static_cast<std::uint32_t>(masks[k] >> (32 * half)));
      _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), kept, mask));
    }
  }
  CopyPlain(to, from, size, masks, whole);
}

#if defined(__x86_64__)
// One 64-byte register a block, compared straight into mask registers.
__attribute__((target("avx512f,avx512bw"))) void FindAvx512Bw(const char* text, std::size_t blocks,
                                                              MarkupMasks* masks) {
  const __m512i open = _mm512_set1_epi8('<');
  const __m512i close = _mm512_set1_epi8('>');
  const __m512i ampersand = _mm512_set1_epi8('&');
  const __m512i colon = _mm512_set1_epi8(':');
  const __m512i dot = _mm512_set1_epi8('.');
  const __m512i w = _mm512_set1_epi8('w');
  const __m512i lower = _mm512_set1_epi8(0x20);
  const __m512i semicolon = _mm512_set1_epi8(';');
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m512i bytes = _mm512_loadu_si512(text);
    masks[k] = {_mm512_cmpeq_epi8_mask(bytes, open),      _mm512_cmpeq_epi8_mask(bytes, close),
                _mm512_cmpeq_epi8_mask(bytes, ampersand), _mm512_cmpeq_epi8_mask(bytes, colon),
                _mm512_cmpeq_epi8_mask(bytes, dot),       _mm512_cmpeq_epi8_mask(_mm512_or_si512(bytes, lower), w),
                _mm512_cmpeq_epi8_mask(bytes, semicolon)};
  }
}

// The bytes of `bytes` in [first, first + count).
ZORVEK_MARKUP_INLINE("avx512f,avx512bw") std::uint64_t Avx512RangeBits(__m512i bytes, char first, char count) {
  // AVX-512BW does have an unsigned byte compare, so the wrapped difference is tested directly, as
  // in InRange.
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(first)), _mm512_set1_epi8(count));
}

__attribute__((target("avx512f,avx512bw"))) void FindNamesAvx512Bw(const char* text, std::size_t blocks,
                                                                   NameMasks* masks) {
  const __m512i lower = _mm512_set1_epi8(0x20);
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m512i bytes = _mm512_loadu_si512(text);
    const __m512i lowered = _mm512_or_si512(bytes, lower);
    masks[k] = {Avx512RangeBits(lowered, 'a', 26), Avx512RangeBits(bytes, '0', 10), Avx512RangeBits(lowered, 'a', 6),
                _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('#')),
                _mm512_cmpeq_epi8_mask(lowered, _mm512_set1_epi8('x'))};
  }
}

// Whole blocks by masked stores (and loads), which touch no byte whose bit
// is clear; a last block the text ends inside by the plain groups.
__attribute__((target("avx512f,avx512bw"))) void FillAvx512Bw(char* to, std::size_t size, const std::uint64_t* masks,
                                                              char byte) {
  const __m512i bytes = _mm512_set1_epi8(byte);
  const std::size_t whole = size / kMaskBlock;
  for (std::size_t k = 0; k < whole; ++k) {
    if (masks[k] != 0) _mm512_mask_storeu_epi8(to + k * kMaskBlock, masks[k], bytes);
  }
  FillPlain(to, size, masks, whole, byte);
}

__attribute__((target("avx512f,avx512bw"))) void CopyAvx512Bw(char* to, const char* from, std::size_t size,
                                                              const std::uint64_t* masks) {
  const std::size_t whole = size / kMaskBlock;
  for (std::size_t k = 0; k < whole; ++k) {
    if (masks[k] != 0) {
      // The load puts zeros where a bit is clear, but they never reach `to`, since the store goes
      // by the same mask.
      _mm512_mask_storeu_epi8(to + k * kMaskBlock, masks[k], _mm512_maskz_loadu_epi8(masks[k], from + k * kMaskBlock));
    }
  }
  CopyPlain(to, from, size, masks, whole);
}
#endif

#elif defined(__aarch64__)

// The 64 bits of a block's four 16-byte parts of compare results: each
// found byte keeps the bit of its place within eight, and pairwise sums
// gather the eights into the word's bytes.
inline std::uint64_t NeonBits(uint8x16_t part0, uint8x16_t part1, uint8x16_t part2, uint8x16_t part3) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const auto weighed = [&](uint8x16_t part) { return vandq_u8(part, weights); };
  // Three rounds of pairwise sums in all turn 64 bytes into 8. Each final byte adds eight
  // different weights, at most 255, so nothing overflows. Byte 10 of part0 keeps weight 4 and ends
  // in byte 1 of the word, which is bit 10. This holds only if the parts are all ones or all zeros
  // in each byte.
  uint8x16_t sums = vpaddq_u8(vpaddq_u8(weighed(part0), weighed(part1)), vpaddq_u8(weighed(part2), weighed(part3)));
  // Only the low eight bytes are wanted; the sum with itself merely repeats them in the upper
  // half.
  sums = vpaddq_u8(sums, sums);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sums), 0);
}

// A block's four 16-byte parts.
struct NeonBlock {
  // Loaded once by the constructor, which reads 64 bytes from any address, and then shared by the
  // tests made on the block.
  uint8x16_t parts[4];
  explicit NeonBlock(const char* text) {
    for (unsigned part = 0; part < 4; ++part)
      parts[part] = vld1q_u8(reinterpret_cast<const std::uint8_t*>(text + 16 * part));
  }
  // The bits of the bytes for which `test` of the byte is all ones.
  template <typename Test>
  std::uint64_t Bits(Test test) const {
    return NeonBits(test(parts[0]), test(parts[1]), test(parts[2]), test(parts[3]));
  }
  // The bits of `set` are added to each byte before the compare, so Equal('w', 0x20) finds both
  // cases. `wanted` must contain those bits itself, or no byte could ever match.
  std::uint64_t Equal(char wanted, std::uint8_t set = 0) const {
    return Bits([&](uint8x16_t bytes) {
      return vceqq_u8(vorrq_u8(bytes, vdupq_n_u8(set)), vdupq_n_u8(static_cast<std::uint8_t>(wanted)));
    });
  }
  // Bytes in [first, first + count), after `set`'s bits are set in them.
  std::uint64_t InRange(char first, std::uint8_t count, std::uint8_t set = 0) const {
    return Bits([&](uint8x16_t bytes) {
      // Setting the bits comes first and the subtraction second. Bytes below `first` wrap to large
      // values, so the one unsigned compare below checks both ends of the range.
      const uint8x16_t from_first =
          vsubq_u8(vorrq_u8(bytes, vdupq_n_u8(set)), vdupq_n_u8(static_cast<std::uint8_t>(first)));
      return vcltq_u8(from_first, vdupq_n_u8(count));
    });
  }
};

void FindNeon(const char* text, std::size_t blocks, MarkupMasks* masks) {
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const NeonBlock block(text);
    masks[k] = {block.Equal('<'), block.Equal('>'),       block.Equal('&'), block.Equal(':'),
                block.Equal('.'), block.Equal('w', 0x20), block.Equal(';')};
  }
}

void FindNamesNeon(const char* text, std::size_t blocks, NameMasks* masks) {
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const NeonBlock block(text);
    masks[k] = {block.InRange('a', 26, 0x20), block.InRange('0', 10), block.InRange('a', 6, 0x20), block.Equal('#'),
                block.Equal('x', 0x20)};
  }
}

StartsFound StartsNeon(const char* text, std::size_t blocks, std::uint64_t& ws_before) {
  std::uint64_t ampersands = 0;
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const NeonBlock block(text);
    const std::uint64_t ws = block.Equal('w', 0x20);
    // Leaves before `ws_before` is updated, just as StartsPlain does, so a caller sees the same
    // state from either.
    if ((block.Equal(':') | WwwDots(block.Equal('.'), ws, ws_before)) != 0) return StartsFound::Others;
    ampersands |= block.Equal('&');
    ws_before = ws;
  }
  return ampersands != 0 ? StartsFound::OnlyAmpersands : StartsFound::None;
}

// 16 bytes a step from the end, then byte by byte. Narrowing each 16-bit
// lane by 4 leaves four bits a byte in one 64-bit word.
std::size_t LastOfEitherNeon(const char* text, std::size_t size, char a, char b) {
  const uint8x16_t first = vdupq_n_u8(static_cast<std::uint8_t>(a));
  const uint8x16_t second = vdupq_n_u8(static_cast<std::uint8_t>(b));
  // Going on only while 16 bytes are left keeps the unsigned size from wrapping and the load
  // inside the text.
  for (; size >= 16; size -= 16) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(text + size - 16));
    const uint8x16_t matches = vorrq_u8(vceqq_u8(bytes, first), vceqq_u8(bytes, second));
    const std::uint64_t found = vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(matches), 4)), 0);
    // The leading zeros, four a byte, count the bytes after the last match. If that match is byte
    // 5 of the 16, bit 23 is the highest set, 40 zeros lead, and 15 - 40 / 4 gives 5 again.
    if (found != 0) return size - 16 + 15 - static_cast<std::size_t>(std::countl_zero(found)) / 4;
  }
  // What is left is the start of the text, fewer than 16 bytes, so the index found needs no
  // adjusting.
  return LastOfEitherPlain(text, size, a, b);
}

#endif

// The finders of one layer.
struct Finders {
  // The three members are filled together for one layer. They can be swapped for another layer's
  // because the signatures and the meaning of the results are the same throughout.
  void (*markup)(const char*, std::size_t, MarkupMasks*);
  void (*names)(const char*, std::size_t, NameMasks*);
  BlockSearches searches;
};

// A layer that this build has no code for gets the plain functions. A layer that is built but that
// the processor lacks is not caught here, and calling its functions would execute unknown
// instructions, so callers should take layers from BlockLayersHere.
Finders FindersOf(BlockLayer layer) {
  switch (layer) {
#if defined(ZORVEK_MARKUP_X86)
    case BlockLayer::Sse2:
      return {FindSse2, FindNamesSse2, Sse2BlockSearches()};
    case BlockLayer::Avx2:
      return {FindAvx2, FindNamesAvx2, Avx2BlockSearches()};
#if defined(__x86_64__)
    case BlockLayer::Avx512Bw:
      return {FindAvx512Bw, FindNamesAvx512Bw, Avx512BwBlockSearches()};
#endif
#elif defined(__aarch64__)
    case BlockLayer::Neon:
      return {FindNeon, FindNamesNeon, {StartsNeon, LastOfEitherNeon}};
#endif
    default:
      return {FindPlain, FindNamesPlain, {StartsPlain, LastOfEitherPlain}};
  }
}

// The choice is made on the first call and kept. The language makes the initialization of a local
// static run once, even if several threads arrive together.
const Finders& FindersHere() {
  static const Finders finders = FindersOf(BlockLayersHere().front());
  return finders;
}

using Filler = void (*)(char*, std::size_t, const std::uint64_t*, char);
using Copier = void (*)(char*, const char*, std::size_t, const std::uint64_t*);

// Gives FillPlain the signature of a Filler by starting it at block 0; the vector versions need
// the other form to start it at their remainder.
void FillPlainWhole(char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  FillPlain(to, size, masks, 0, byte);
}

void CopyPlainWhole(char* to, const char* from, std::size_t size, const std::uint64_t* masks) {
  CopyPlain(to, from, size, masks, 0);
}

// The writes of a layer; those with no writes of their own use the plain ones.
Filler FillerOf(BlockLayer layer) {
  switch (layer) {
#if defined(ZORVEK_MARKUP_X86)
    case BlockLayer::Avx2:
      return FillAvx2;
#if defined(__x86_64__)
    case BlockLayer::Avx512Bw:
      return FillAvx512Bw;
#endif
#endif
    // Sse2 and Neon arrive here along with Plain: they speed up the finding but not the writing.
    default:
      return FillPlainWhole;
  }
}

Copier CopierOf(BlockLayer layer) {
  switch (layer) {
#if defined(ZORVEK_MARKUP_X86)
    case BlockLayer::Avx2:
      return CopyAvx2;
#if defined(__x86_64__)
    case BlockLayer::Avx512Bw:
      return CopyAvx512Bw;
#endif
#endif
    default:
      return CopyPlainWhole;
  }
}

// The order is a promise, fastest first, as the callers that want the best layer simply take
// front().
std::vector<BlockLayer> FindBlockLayersHere() {
  std::vector<BlockLayer> layers;
#if defined(ZORVEK_MARKUP_X86)
  // The compiler's run-time checks count AVX and AVX-512 only where the OS
  // keeps their registers.
  __builtin_cpu_init();
#if defined(__x86_64__)
  // Both features are required, because the functions of this layer are compiled for the two
  // together and their byte compares and byte-masked stores belong to AVX-512BW.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    layers.push_back(BlockLayer::Avx512Bw);
  }
#endif
  if (__builtin_cpu_supports("avx2")) layers.push_back(BlockLayer::Avx2);
  if (__builtin_cpu_supports("sse2")) layers.push_back(BlockLayer::Sse2);
#elif defined(__aarch64__)
  layers.push_back(BlockLayer::Neon);
#endif
  // Added on every processor, so the list is never empty and front() is always valid.
  layers.push_back(BlockLayer::Plain);
  return layers;
}

}  // namespace

// The list is a local static so that it is ready whenever it is first asked for, even from the
// initializer of a global in another file, as when benchmarks are registered before main. The
// reference stays good for the rest of the run.
const std::vector<BlockLayer>& BlockLayersHere() {
  static const std::vector<BlockLayer> layers = FindBlockLayersHere();
  return layers;
}

const char* BlockLayerName(BlockLayer layer) {
  switch (layer) {
    case BlockLayer::Plain:
      return "plain";
    case BlockLayer::Sse2:
      return "sse2";
    case BlockLayer::Avx2:
      return "avx2";
    case BlockLayer::Avx512Bw:
      return "avx512bw";
    case BlockLayer::Neon:
      return "neon";
  }
  // Reached only by a value that is none of the enumerators; FindersOf, too, treats such a value
  // as plain.
  return "plain";
}

void FindMarkupMasks(const char* text, std::size_t blocks, MarkupMasks* masks) {
  FindersHere().markup(text, blocks, masks);
}

// Looks the functions up again on each call and remembers nothing, so different layers can be run
// in turn on the same text and compared. The processor must be able to run `layer`.
void FindMarkupMasksWith(BlockLayer layer, const char* text, std::size_t blocks, MarkupMasks* masks) {
  FindersOf(layer).markup(text, blocks, masks);
}

void FindNameMasks(const char* text, std::size_t blocks, NameMasks* masks) { FindersHere().names(text, blocks, masks); }

void FindNameMasksWith(BlockLayer layer, const char* text, std::size_t blocks, NameMasks* masks) {
  FindersOf(layer).names(text, blocks, masks);
}

// `ws_before` should be 0 at the start of a text, where no w's precede, and be passed on unchanged
// from one stretch of blocks to the next.
StartsFound FindEntityOrAddressStarts(const char* text, std::size_t blocks, std::uint64_t& ws_before) {
  return FindersHere().searches.starts(text, blocks, ws_before);
}

StartsFound FindEntityOrAddressStartsWith(BlockLayer layer, const char* text, std::size_t blocks,
                                          std::uint64_t& ws_before) {
  return FindersOf(layer).searches.starts(text, blocks, ws_before);
}

// Unlike the finders by blocks, this takes any number of bytes, and it looks from the end
// backwards.
std::size_t FindLastOfEither(const char* text, std::size_t size, char a, char b) {
  return FindersHere().searches.last_of_either(text, size, a, b);
}

std::size_t FindLastOfEitherWith(BlockLayer layer, const char* text, std::size_t size, char a, char b) {
  return FindersOf(layer).searches.last_of_either(text, size, a, b);
}

// Reads one mask word for each block begun, so 100 bytes need two words. The writer is chosen
// once, from the same list as the finders, but kept separately from them.
void FillByMasks(char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  static const Filler fill = FillerOf(BlockLayersHere().front());
  fill(to, size, masks, byte);
}

// A byte of `from` goes to the same offset in `to` where its bit is set; all other bytes of `to`
// keep their values.
void CopyByMasks(char* to, const char* from, std::size_t size, const std::uint64_t* masks) {
  static const Copier copy = CopierOf(BlockLayersHere().front());
  copy(to, from, size, masks);
}

// As with the other forced calls, the layer is used without asking whether the processor has it.
void FillByMasksWith(BlockLayer layer, char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  FillerOf(layer)(to, size, masks, byte);
}

void CopyByMasksWith(BlockLayer layer, char* to, const char* from, std::size_t size, const std::uint64_t* masks) {
  CopierOf(layer)(to, from, size, masks);
}

}  // namespace zorvek_bridge
