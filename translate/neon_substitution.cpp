#include "fast_substitutions.h"

#if defined(ZORVEK_HAVE_NEON_PATH)

#include <arm_neon.h>

#include <cstdint>
#include <cstring>

// NEON is part of every AArch64 target: the helpers need no target of their
// own.
#define ZORVEK_PASS_INLINE ZORVEK_UNCHECKED_INLINE

#include "chunked_pass.h"

namespace zorvek {

namespace {

// A chunk in four 128-bit registers, byte k of the chunk in byte k % 16 of
// block k / 16.
struct Neon {
  static constexpr std::size_t BlockSize = 16;
  static_assert(ChunkSize == 4 * BlockSize);

  using Chunk = uint8x16x4_t;

  // The images of the bytes 0x40..0x7F, where the letters are; every other
  // byte is its own image.
  using Letters = uint8x16x4_t;

  ZORVEK_PASS_INLINE static Letters MakeLetters(const LetterTable& table) {
    const unsigned char* row = table.data() + 0x40;
    return {{vld1q_u8(row), vld1q_u8(row + 16), vld1q_u8(row + 32), vld1q_u8(row + 48)}};
  }

  // Every byte through the table. Bytes outside 0x40..0x7F give an index of
  // 64 or more (the subtraction wraps), which the lookup leaves as it was.
  ZORVEK_PASS_INLINE static uint8x16_t TranslateBlock(uint8x16_t block, const Letters& letters) {
    return vqtbx4q_u8(block, letters, vsubq_u8(block, vdupq_n_u8(0x40)));
  }

  ZORVEK_PASS_INLINE static Chunk TranslateAll(const Chunk& chunk, const Letters& letters) {
    Chunk translated;
    for (unsigned block = 0; block < 4; ++block) {
      translated.val[block] = TranslateBlock(chunk.val[block], letters);
    }
    return translated;
  }

  ZORVEK_PASS_INLINE static uint8x16_t BitOfByte() {
    return uint8x16_t{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  }

  // Byte k of the chunk is kept where bit k of `inside` is set: the bits
  // spread into byte masks select between the bytes and their images.
  ZORVEK_PASS_INLINE static Chunk TranslateOutside(const Chunk& chunk, std::uint64_t inside, const Letters& letters) {
    const uint8x16_t mask_bytes = vreinterpretq_u8_u64(vdupq_n_u64(inside));
    const uint8x16_t bit = BitOfByte();
    Chunk translated;
    for (unsigned block = 0; block < 4; ++block) {
      const uint8x16_t byte_of_bit = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(2 * block)),
                                                 vdup_n_u8(static_cast<std::uint8_t>(2 * block + 1)));
      const uint8x16_t inside_tag = vtstq_u8(vqtbl1q_u8(mask_bytes, byte_of_bit), bit);
      translated.val[block] = vbslq_u8(inside_tag, chunk.val[block], TranslateBlock(chunk.val[block], letters));
    }
    return translated;
  }

  // The bit of each byte of `block` that equals `byte`, 0 for the others.
  ZORVEK_PASS_INLINE static uint8x16_t BitsOfBytesEqual(uint8x16_t block, uint8x16_t wanted) {
    return vandq_u8(vceqq_u8(block, wanted), BitOfByte());
  }

  // Pairwise additions of the bytes' bits gather each eight bytes into one.
  ZORVEK_PASS_INLINE static std::uint64_t BytesEqual(const Chunk& chunk, char byte) {
    const uint8x16_t wanted = vdupq_n_u8(static_cast<std::uint8_t>(byte));
    const uint8x16_t first = vpaddq_u8(BitsOfBytesEqual(chunk.val[0], wanted), BitsOfBytesEqual(chunk.val[1], wanted));
    const uint8x16_t second = vpaddq_u8(BitsOfBytesEqual(chunk.val[2], wanted), BitsOfBytesEqual(chunk.val[3], wanted));
    const uint8x16_t quarters = vpaddq_u8(first, second);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quarters, quarters)), 0);
  }

  ZORVEK_PASS_INLINE static uint8x16_t Lowest(const Chunk& chunk) {
    return vminq_u8(vminq_u8(chunk.val[0], chunk.val[1]), vminq_u8(chunk.val[2], chunk.val[3]));
  }

  ZORVEK_PASS_INLINE static bool HasTerminator(const Chunk& chunk) { return vminvq_u8(Lowest(chunk)) == 0; }

  // Each byte, and each byte with '<' and '>' turned into 0, stays above 0.
  ZORVEK_PASS_INLINE static bool IsPlain(const Chunk& chunk) {
    const uint8x16_t bracket_bits = vdupq_n_u8(0x02);
    const uint8x16_t bracket = vdupq_n_u8(0x3E);
    uint8x16_t lowest = Lowest(chunk);
    for (unsigned block = 0; block < 4; ++block) {
      lowest = vminq_u8(lowest, veorq_u8(vorrq_u8(chunk.val[block], bracket_bits), bracket));
    }
    return vminvq_u8(lowest) != 0;
  }

  ZORVEK_PASS_INLINE static Chunk Load(const char* at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(at);
    return {{vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)}};
  }

  ZORVEK_PASS_INLINE static void Store(char* out, const Chunk& chunk) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    for (unsigned block = 0; block < 4; ++block) {
      vst1q_u8(bytes + block * BlockSize, chunk.val[block]);
    }
  }

  // Whole blocks, then the rest of the last block from general registers.
  ZORVEK_PASS_INLINE static void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
    for (unsigned block = 0; block < 4 && count > 0; ++block) {
      const uint8x16_t bytes = chunk.val[block];
      if (count >= BlockSize) {
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), bytes);
        out += BlockSize;
        count -= BlockSize;
        continue;
      }
      std::uint64_t rest = vgetq_lane_u64(vreinterpretq_u64_u8(bytes), 0);
      if (count >= 8) {
        std::memcpy(out, &rest, 8);
        rest = vgetq_lane_u64(vreinterpretq_u64_u8(bytes), 1);
        out += 8;
        count -= 8;
      }
      for (std::size_t width = 4; width > 0; width /= 2) {
        if (count >= width) {
          std::memcpy(out, &rest, width);
          rest >>= 8 * width;
          out += width;
          count -= width;
        }
      }
      return;
    }
  }
};

}  // namespace

__attribute__((no_sanitize("address"))) std::size_t SubstituteNeon(const char* text, const LetterTable& table,
                                                                   char* result, std::size_t max_chars, char* copy) {
  return WalkChunks<Neon>(text, table, result, max_chars, copy);
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_NEON_PATH
