/*
 * Turns text into bit masks, one 64-byte block at a time, through interchangeable finders: a plain
 * loop and vector versions that depend on the target. FindLayersHere lists the layers the
 * processor can run, widest first, and MarkupLayersHere keeps that list for the life of the
 * process. FindMarkupMasks settles on the front entry at its first call, while FindMarkupMasksWith
 * picks a finder on each call. A finder reads whole blocks only, blocks * 64 bytes from `text`, so
 * the caller has to handle a shorter tail, and `masks` needs room for `blocks` entries.
 */
#include "markup_masks.h"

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
    // Starts at zero for each block and is stored whole, so whatever `masks` held before does not
    // matter.
    MarkupMasks found;
    for (std::size_t at = 0; at < kMaskBlock; ++at) {
      // The one must be 64 bits wide, since `at` reaches 63 and shifting an int that far is
      // undefined. A block starting with "<b>" sets bit 0 of opens and bit 2 of closes.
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
        default:
          break;
      }
    }
    masks[k] = found;
  }
}

#if defined(ZORVEK_MARKUP_X86)

// Helpers are forced inline: called across a target boundary they would
// pass vectors in memory.
#define ZORVEK_MARKUP_INLINE(target_name) __attribute__((target(target_name), always_inline)) inline

// Bits 16 * part and on: the bytes of `bytes` that are `wanted`.
ZORVEK_MARKUP_INLINE("sse2") std::uint64_t Sse2Bits(__m128i bytes, __m128i wanted, unsigned part) {
  // The 16 result bits are widened to 64 before the shift, which reaches 48 for part 3. A match at
  // byte 5 of part 2 lands on bit 5 + 32 = 37.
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
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    MarkupMasks found;
    for (unsigned part = 0; part < 4; ++part) {
      // The unaligned load lets `text` start at any address.
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
      found.opens |= Sse2Bits(bytes, open, part);
      found.closes |= Sse2Bits(bytes, close, part);
      found.ampersands |= Sse2Bits(bytes, ampersand, part);
      found.colons |= Sse2Bits(bytes, colon, part);
      found.dots |= Sse2Bits(bytes, dot, part);
      found.ws |= Sse2Bits(_mm_or_si128(bytes, lower), w, part);
    }
    masks[k] = found;
  }
}

// The bytes of the block in `low` and `high` that are `wanted`.
ZORVEK_MARKUP_INLINE("avx2") std::uint64_t Avx2Bits(__m256i low, __m256i high, __m256i wanted) {
  // The intrinsic returns an int, negative when byte 31 matches. Going through uint32_t keeps its
  // sign from filling the upper 32 bits when it is widened.
  const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
  const auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
  // The shift binds tighter than the "|", so only the high half moves: byte 40 of the block is bit
  // 8 of high_bits and ends at bit 40.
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
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
    // The values fill MarkupMasks in the order its fields are declared, so reordering the struct
    // means reordering this list too. Only the "w" search folds case: setting 0x20 for the others
    // would also match control bytes, such as 0x1A for ":" (0x3A).
    masks[k] = {Avx2Bits(low, high, open),      Avx2Bits(low, high, close),
                Avx2Bits(low, high, ampersand), Avx2Bits(low, high, colon),
                Avx2Bits(low, high, dot),       Avx2Bits(_mm256_or_si256(low, lower), _mm256_or_si256(high, lower), w)};
  }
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
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    const __m512i bytes = _mm512_loadu_si512(text);
    // Each comparison already yields 64 bits, bit i for byte i, so there are no halves to join.
    masks[k] = {_mm512_cmpeq_epi8_mask(bytes, open),      _mm512_cmpeq_epi8_mask(bytes, close),
                _mm512_cmpeq_epi8_mask(bytes, ampersand), _mm512_cmpeq_epi8_mask(bytes, colon),
                _mm512_cmpeq_epi8_mask(bytes, dot),       _mm512_cmpeq_epi8_mask(_mm512_or_si512(bytes, lower), w)};
  }
}
#endif

#elif defined(__aarch64__)

// Four 16-byte parts a block; each found byte keeps the bit of its place
// within eight, and pairwise sums gather the eights into the word's bytes.
void FindNeon(const char* text, std::size_t blocks, MarkupMasks* masks) {
  // One distinct bit for each place within eight, so adding eight matched weights gives at most
  // 255 and never carries.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  for (std::size_t k = 0; k < blocks; ++k, text += kMaskBlock) {
    uint8x16_t parts[4];
    for (unsigned part = 0; part < 4; ++part) {
      parts[part] = vld1q_u8(reinterpret_cast<const std::uint8_t*>(text + 16 * part));
    }
    // `set` is OR-ed into the text before comparing: 0 leaves the bytes as they are, 0x20 folds
    // "W" onto "w".
    const auto bits = [&](char wanted, std::uint8_t set = 0) {
      const uint8x16_t byte = vdupq_n_u8(static_cast<std::uint8_t>(wanted));
      const uint8x16_t bits_set = vdupq_n_u8(set);
      const auto weighed = [&](unsigned part) {
        return vandq_u8(vceqq_u8(vorrq_u8(parts[part], bits_set), byte), weights);
      };
      // Three rounds of pairwise sums reduce 64 bytes to 8, keeping their order. Byte 21 is place
      // 5 of part 1 and weighs 32; it ends in byte 2 of the result, as bit 2 * 8 + 5 = 21.
      uint8x16_t sums = vpaddq_u8(vpaddq_u8(weighed(0), weighed(1)), vpaddq_u8(weighed(2), weighed(3)));
      // This round repeats the eight sums in both halves, so reading lane 0 is enough.
      sums = vpaddq_u8(sums, sums);
      return vgetq_lane_u64(vreinterpretq_u64_u8(sums), 0);
    };
    masks[k] = {bits('<'), bits('>'), bits('&'), bits(':'), bits('.'), bits('w', 0x20)};
  }
}

#endif

using Finder = void (*)(const char*, std::size_t, MarkupMasks*);

// A layer not built for this target falls back to FindPlain, but a built one is returned without
// asking whether the processor runs it. Callers must therefore pass a layer that MarkupLayersHere
// lists.
Finder FinderOf(MarkupLayer layer) {
  switch (layer) {
#if defined(ZORVEK_MARKUP_X86)
    case MarkupLayer::Sse2:
      return FindSse2;
    case MarkupLayer::Avx2:
      return FindAvx2;
#if defined(__x86_64__)
    case MarkupLayer::Avx512Bw:
      return FindAvx512Bw;
#endif
#elif defined(__aarch64__)
    case MarkupLayer::Neon:
      return FindNeon;
#endif
    default:
      return FindPlain;
  }
}

std::vector<MarkupLayer> FindLayersHere() {
  std::vector<MarkupLayer> layers;
#if defined(ZORVEK_MARKUP_X86)
  // The compiler's run-time checks count AVX and AVX-512 only where the OS
  // keeps their registers.
  __builtin_cpu_init();
#if defined(__x86_64__)
  // Both are needed: the 64-byte load belongs to avx512f, the byte comparisons to avx512bw.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    layers.push_back(MarkupLayer::Avx512Bw);
  }
#endif
  if (__builtin_cpu_supports("avx2")) layers.push_back(MarkupLayer::Avx2);
  if (__builtin_cpu_supports("sse2")) layers.push_back(MarkupLayer::Sse2);
#elif defined(__aarch64__)
  layers.push_back(MarkupLayer::Neon);
#endif
  // Plain needs no processor support, so the list is never empty and front() is valid.
  layers.push_back(MarkupLayer::Plain);
  return layers;
}

}  // namespace

const std::vector<MarkupLayer>& MarkupLayersHere() {
  // Filled once, even when threads race to the first call, and the reference returned stays valid
  // afterwards.
  static const std::vector<MarkupLayer> layers = FindLayersHere();
  return layers;
}

const char* MarkupLayerName(MarkupLayer layer) {
  switch (layer) {
    case MarkupLayer::Plain:
      return "plain";
    case MarkupLayer::Sse2:
      return "sse2";
    case MarkupLayer::Avx2:
      return "avx2";
    case MarkupLayer::Avx512Bw:
      return "avx512bw";
    case MarkupLayer::Neon:
      return "neon";
  }
  // Reached only by a value outside the enumerators, which FinderOf likewise treats as plain.
  return "plain";
}

void FindMarkupMasks(const char* text, std::size_t blocks, MarkupMasks* masks) {
  static const Finder find = FinderOf(MarkupLayersHere().front());
  find(text, blocks, masks);
}

void FindMarkupMasksWith(MarkupLayer layer, const char* text, std::size_t blocks, MarkupMasks* masks) {
  FinderOf(layer)(text, blocks, masks);
}

}  // namespace zorvek_bridge
