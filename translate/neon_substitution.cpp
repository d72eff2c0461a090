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
  static constexpr std::size_t kBlockSize = 16;
  static_assert(kChunkSize == 4 * kBlockSize);

  using Chunk = uint8x16x4_t;
  using Lanes = uint8x16x4_t;

  // The images of the bytes 0x40..0x7F, where the letters are; every other
  // byte is its own image.
  using Letters = uint8x16x4_t;

  static constexpr bool kMasksInRegisters = false;
  static constexpr bool kLoadsFirstBytes = false;
  static constexpr bool kTestsPlainPairs = true;

  ZORVEK_PASS_INLINE static Letters MakeLetters(const LetterTable& table) {
    const unsigned char* row = table.data() + 0x40;
    return {{vld1q_u8(row), vld1q_u8(row + 16), vld1q_u8(row + 32), vld1q_u8(row + 48)}};
  }

  // Every byte through the table. Bytes outside 0x40..0x7F give an index of
  // 64 or more (the subtraction wraps), which the lookup leaves as it was.
  ZORVEK_PASS_INLINE static Chunk Lookup(const Chunk& chunk, const Letters& letters) {
    Chunk translated;
    for (unsigned block = 0; block < 4; ++block) {
      translated.val[block] = vqtbx4q_u8(chunk.val[block], letters, vsubq_u8(chunk.val[block], vdupq_n_u8(0x40)));
    }
    return translated;
  }

  ZORVEK_PASS_INLINE static uint8x16_t BitOfByte() {
    return uint8x16_t{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  }

  // Byte k is all ones where bit k of `bits` is set: each of the eight bytes
  // of `bits` spread over eight bytes, and their bits tested one by one.
  ZORVEK_PASS_INLINE static Lanes LanesOf(std::uint64_t bits) {
    const uint8x16_t mask_bytes = vreinterpretq_u8_u64(vdupq_n_u64(bits));
    const uint8x16_t bit = BitOfByte();
    Lanes lanes;
    for (unsigned block = 0; block < 4; ++block) {
      const uint8x16_t byte_of_bit = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(2 * block)),
                                                 vdup_n_u8(static_cast<std::uint8_t>(2 * block + 1)));
      lanes.val[block] = vtstq_u8(vqtbl1q_u8(mask_bytes, byte_of_bit), bit);
    }
    return lanes;
  }

  ZORVEK_PASS_INLINE static Chunk LookupOutside(const Chunk& chunk, const Lanes& lanes, const Letters& letters) {
    const Chunk translated = Lookup(chunk, letters);
    Chunk chosen;
    for (unsigned block = 0; block < 4; ++block) {
      chosen.val[block] = vbslq_u8(lanes.val[block], chunk.val[block], translated.val[block]);
    }
    return chosen;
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

  ZORVEK_PASS_INLINE static Chunk Repeat(const unsigned char (&sixteen)[16]) {
    const uint8x16_t block = vld1q_u8(sixteen);
    return {{block, block, block, block}};
  }

  // A lookup gives 0 for an index of 16 or more: bit 7 is kept, so that
  // bytes of 0x80 and above find nothing.
  ZORVEK_PASS_INLINE static Chunk Shuffle(const Chunk& table, const Chunk& chunk) {
    const uint8x16_t index_bits = vdupq_n_u8(0x8F);
    Chunk shuffled;
    for (unsigned block = 0; block < 4; ++block) {
      shuffled.val[block] = vqtbl1q_u8(table.val[block], vandq_u8(chunk.val[block], index_bits));
    }
    return shuffled;
  }

  ZORVEK_PASS_INLINE static Chunk Xor(const Chunk& a, const Chunk& b) {
    return {{veorq_u8(a.val[0], b.val[0]), veorq_u8(a.val[1], b.val[1]), veorq_u8(a.val[2], b.val[2]),
             veorq_u8(a.val[3], b.val[3])}};
  }

  ZORVEK_PASS_INLINE static Chunk Min(const Chunk& a, const Chunk& b) {
    return {{vminq_u8(a.val[0], b.val[0]), vminq_u8(a.val[1], b.val[1]), vminq_u8(a.val[2], b.val[2]),
             vminq_u8(a.val[3], b.val[3])}};
  }

  ZORVEK_PASS_INLINE static bool AnyZero(const Chunk& chunk) {
    return vminvq_u8(vminq_u8(vminq_u8(chunk.val[0], chunk.val[1]), vminq_u8(chunk.val[2], chunk.val[3]))) == 0;
  }

  ZORVEK_PASS_INLINE static Chunk Load(const char* at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(at);
    return {{vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)}};
  }

  ZORVEK_PASS_INLINE static void Store(char* out, const Chunk& chunk) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    for (unsigned block = 0; block < 4; ++block) {
      vst1q_u8(bytes + block * kBlockSize, chunk.val[block]);
    }
  }

  // Whole blocks, then the rest of the last block from general registers.
  ZORVEK_PASS_INLINE static void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
    for (unsigned block = 0; block < 4 && count > 0; ++block) {
      const uint8x16_t bytes = chunk.val[block];
      if (count >= kBlockSize) {
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), bytes);
        out += kBlockSize;
        count -= kBlockSize;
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
