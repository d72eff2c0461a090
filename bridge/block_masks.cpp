#include "block_masks.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORVEK_MARKUP_X86 1
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace zorvek_bridge {

namespace {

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

// Each byte 0xFF where bit i of the index is set, 0 elsewhere.
constexpr std::array<std::uint64_t, 256> kByteMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (std::size_t bits = 0; bits < 256; ++bits) {
    for (std::size_t i = 0; i < 8; ++i) {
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
  for (std::size_t k = from_block; k * kMaskBlock < size; ++k) {
    for (std::uint64_t word = masks[k]; word != 0;) {
      const int group = std::countr_zero(word) / 8;
      const std::size_t at = k * kMaskBlock + static_cast<std::size_t>(group) * 8;
      const std::uint64_t bits = (word >> (group * 8)) & 0xFF;
      word &= ~(std::uint64_t{0xFF} << (group * 8));
      if (at + 8 <= size && std::endian::native == std::endian::little) {
        const std::uint64_t mask = kByteMasks[bits];
        std::uint64_t old;
        std::memcpy(&old, to + at, sizeof old);
        old = (old & ~mask) | (eight(at) & mask);
        std::memcpy(to + at, &old, sizeof old);
      } else {
        for (std::size_t i = 0; i < 8; ++i) {
          if ((bits >> i) & 1) to[at + i] = one(at + i);
        }
      }
    }
  }
}

void FillPlain(char* to, std::size_t size, const std::uint64_t* masks, std::size_t from_block, char byte) {
  const std::uint64_t eight = 0x0101010101010101 * static_cast<unsigned char>(byte);
  WriteByGroups(
      to, size, masks, from_block, [&](std::size_t) { return eight; }, [&](std::size_t) { return byte; });
}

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
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
      found.opens |= Sse2Bits(bytes, open, part);
      found.closes |= Sse2Bits(bytes, close, part);
      found.ampersands |= Sse2Bits(bytes, ampersand, part);
      found.colons |= Sse2Bits(bytes, colon, part);
      found.dots |= Sse2Bits(bytes, dot, part);
      found.ws |= Sse2Bits(_mm_or_si128(bytes, lower), w, part);
      found.semicolons |= Sse2Bits(bytes, semicolon, part);
    }
    masks[k] = found;
  }
}

// The bytes of the block in `low` and `high` that are `wanted`.
ZORVEK_MARKUP_INLINE("avx2") std::uint64_t Avx2Bits(__m256i low, __m256i high, __m256i wanted) {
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
    masks[k] = {Avx2Bits(low, high, open),      Avx2Bits(low, high, close),
                Avx2Bits(low, high, ampersand), Avx2Bits(low, high, colon),
                Avx2Bits(low, high, dot),       Avx2Bits(_mm256_or_si256(low, lower), _mm256_or_si256(high, lower), w),
                Avx2Bits(low, high, semicolon)};
  }
}

// 32 bits of a mask as 32 bytes, 0xFF where a bit is set.
ZORVEK_MARKUP_INLINE("avx2") __m256i Avx2ByteMask(std::uint32_t bits) {
  // Byte i takes byte i / 8 of the bits, then keeps bit i % 8 of it.
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(bits)),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// Whole blocks by blends of 32 bytes; a last block the text ends inside by
// the plain groups, so that nothing past the text is read or written.
__attribute__((target("avx2"))) void FillAvx2(char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  const __m256i bytes = _mm256_set1_epi8(byte);
  const std::size_t whole = size / kMaskBlock;
  for (std::size_t k = 0; k < whole; ++k) {
    if (masks[k] == 0) continue;
    for (std::size_t half = 0; half < 2; ++half) {
      auto* const at = reinterpret_cast<__m256i*>(to + k * kMaskBlock + 32 * half);
      const __m256i mask = Avx2ByteMask(static_cast<std::uint32_t>(masks[k] >> (32 * half)));
      _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), bytes, mask));
    }
  }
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
      _mm512_mask_storeu_epi8(to + k * kMaskBlock, masks[k], _mm512_maskz_loadu_epi8(masks[k], from + k * kMaskBlock));
    }
  }
  CopyPlain(to, from, size, masks, whole);
}
#endif

#elif defined(__aarch64__)

// Four 16-byte parts a block; each found byte keeps the bit of its place
// within eight, and pairwise sums gather the eights into the word's bytes.
void FindNeon(const char* text, std::size_t blocks, MarkupMasks* masks) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    uint8x16_t parts[4];
    for (unsigned part = 0; part < 4; ++part) {
      parts[part] = vld1q_u8(reinterpret_cast<const std::uint8_t*>(text + 16 * part));
    }
    const auto bits = [&](char wanted, std::uint8_t set = 0) {
      const uint8x16_t byte = vdupq_n_u8(static_cast<std::uint8_t>(wanted));
      const uint8x16_t bits_set = vdupq_n_u8(set);
      const auto weighed = [&](unsigned part) {
        return vandq_u8(vceqq_u8(vorrq_u8(parts[part], bits_set), byte), weights);
      };
      uint8x16_t sums = vpaddq_u8(vpaddq_u8(weighed(0), weighed(1)), vpaddq_u8(weighed(2), weighed(3)));
      sums = vpaddq_u8(sums, sums);
      return vgetq_lane_u64(vreinterpretq_u64_u8(sums), 0);
    };
    masks[k] = {bits('<'), bits('>'), bits('&'), bits(':'), bits('.'), bits('w', 0x20), bits(';')};
  }
}

#endif

using Finder = void (*)(const char*, std::size_t, MarkupMasks*);

Finder FinderOf(BlockLayer layer) {
  switch (layer) {
#if defined(ZORVEK_MARKUP_X86)
    case BlockLayer::Sse2:
      return FindSse2;
    case BlockLayer::Avx2:
      return FindAvx2;
#if defined(__x86_64__)
    case BlockLayer::Avx512Bw:
      return FindAvx512Bw;
#endif
#elif defined(__aarch64__)
    case BlockLayer::Neon:
      return FindNeon;
#endif
    default:
      return FindPlain;
  }
}

using Filler = void (*)(char*, std::size_t, const std::uint64_t*, char);
using Copier = void (*)(char*, const char*, std::size_t, const std::uint64_t*);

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

std::vector<BlockLayer> FindBlockLayersHere() {
  std::vector<BlockLayer> layers;
#if defined(ZORVEK_MARKUP_X86)
  // The compiler's run-time checks count AVX and AVX-512 only where the OS
  // keeps their registers.
  __builtin_cpu_init();
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    layers.push_back(BlockLayer::Avx512Bw);
  }
#endif
  if (__builtin_cpu_supports("avx2")) layers.push_back(BlockLayer::Avx2);
  if (__builtin_cpu_supports("sse2")) layers.push_back(BlockLayer::Sse2);
#elif defined(__aarch64__)
  layers.push_back(BlockLayer::Neon);
#endif
  layers.push_back(BlockLayer::Plain);
  return layers;
}

}  // namespace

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
  return "plain";
}

void FindMarkupMasks(const char* text, std::size_t blocks, MarkupMasks* masks) {
  static const Finder find = FinderOf(BlockLayersHere().front());
  find(text, blocks, masks);
}

void FindMarkupMasksWith(BlockLayer layer, const char* text, std::size_t blocks, MarkupMasks* masks) {
  FinderOf(layer)(text, blocks, masks);
}

void FillByMasks(char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  static const Filler fill = FillerOf(BlockLayersHere().front());
  fill(to, size, masks, byte);
}

void CopyByMasks(char* to, const char* from, std::size_t size, const std::uint64_t* masks) {
  static const Copier copy = CopierOf(BlockLayersHere().front());
  copy(to, from, size, masks);
}

void FillByMasksWith(BlockLayer layer, char* to, std::size_t size, const std::uint64_t* masks, char byte) {
  FillerOf(layer)(to, size, masks, byte);
}

void CopyByMasksWith(BlockLayer layer, char* to, const char* from, std::size_t size, const std::uint64_t* masks) {
  CopierOf(layer)(to, from, size, masks);
}

}  // namespace zorvek_bridge
