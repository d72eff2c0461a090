// Which bytes of a text are among a few wanted ones, 64 at a time as the
// bits of one word: a search that needs several bytes reads the text once
// and stops only where one of them lies.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZORVEK_BYTE_MASKS_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define ZORVEK_BYTE_MASKS_NEON 1
#endif

namespace zorvek_bridge {

inline constexpr std::size_t kMaskBlock = 64;

// Bit i set when byte i of the 64 at `block` is one of `kWanted`.
template <char... kWanted>
std::uint64_t BlockMask(const char* block) {
#if defined(ZORVEK_BYTE_MASKS_SSE2)
  std::uint64_t mask = 0;
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kWanted)))), ...);
    mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found))} << (16 * part);
  }
  return mask;
#elif defined(ZORVEK_BYTE_MASKS_NEON)
  // Each found byte keeps the bit of its place within eight, and pairwise
  // sums gather the eights into bytes of the word.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t parts[4];
  for (std::size_t part = 0; part < 4; ++part) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(block + 16 * part));
    uint8x16_t found = vdupq_n_u8(0);
    ((found = vorrq_u8(found, vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(kWanted))))), ...);
    parts[part] = vandq_u8(found, weights);
  }
  uint8x16_t sums = vpaddq_u8(vpaddq_u8(parts[0], parts[1]), vpaddq_u8(parts[2], parts[3]));
  sums = vpaddq_u8(sums, sums);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sums), 0);
#else
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskBlock; ++at) {
    const char c = block[at];
    if (((c == kWanted) || ...)) mask |= std::uint64_t{1} << at;
  }
  return mask;
#endif
}

// Calls `visit(at)` for each position of one of `kWanted` in `text`, in
// order. The last block is read from a copy, never past the text's end.
template <char... kWanted, typename Visit>
void ForEachByteOf(std::string_view text, Visit visit) {
  static_assert(((kWanted != '\0') && ...), "the copy of the last block is padded with NULs");
  for (std::size_t block = 0; block < text.size(); block += kMaskBlock) {
    std::uint64_t mask;
    if (text.size() - block >= kMaskBlock) {
      mask = BlockMask<kWanted...>(text.data() + block);
    } else {
      char last[kMaskBlock] = {};
      std::memcpy(last, text.data() + block, text.size() - block);
      mask = BlockMask<kWanted...>(last);
    }
    for (; mask != 0; mask &= mask - 1) visit(block + static_cast<std::size_t>(std::countr_zero(mask)));
  }
}

}  // namespace zorvek_bridge
