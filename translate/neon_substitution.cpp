#include "neon_substitution.h"

#if defined(ZORVEK_HAVE_NEON_PATH)

#include <arm_neon.h>

#include <cstdint>
#include <cstring>

#include "chunked_pass.h"

namespace zorvek {

namespace {

constexpr std::size_t BlockSize = 16;
static_assert(ChunkSize == 4 * BlockSize);

// Four blocks of 16 bytes, byte k of the chunk in byte k % 16 of block k / 16.
using Chunk = uint8x16x4_t;

// The images of the bytes 0x40..0x7F, where the letters are; every other
// byte is its own image.
using LetterImages = uint8x16x4_t;

ZORVEK_UNCHECKED_INLINE LetterImages LoadLetterImages(const LetterTable& table) {
  const unsigned char* row = table.data() + 0x40;
  return {{vld1q_u8(row), vld1q_u8(row + 16), vld1q_u8(row + 32), vld1q_u8(row + 48)}};
}

// Every byte through the table. Bytes outside 0x40..0x7F give an index of 64
// or more (the subtraction wraps), which the lookup leaves as it was.
ZORVEK_UNCHECKED_INLINE uint8x16_t TranslateAll(uint8x16_t block, const LetterImages& images) {
  return vqtbx4q_u8(block, images, vsubq_u8(block, vdupq_n_u8(0x40)));
}

ZORVEK_UNCHECKED_INLINE uint8x16_t TranslateOutside(uint8x16_t block, uint8x16_t inside_tag,
                                                    const LetterImages& images) {
  return vbslq_u8(inside_tag, block, TranslateAll(block, images));
}

ZORVEK_UNCHECKED_INLINE uint8x16_t BitOfByte() {
  return uint8x16_t{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
}

// The bit of each byte of `block` that equals `byte`, 0 for the others.
ZORVEK_UNCHECKED_INLINE uint8x16_t BitsOfBytesEqual(uint8x16_t block, std::uint8_t byte) {
  return vandq_u8(vceqq_u8(block, vdupq_n_u8(byte)), BitOfByte());
}

// One bit per byte of the chunk, bit k for byte k, set where the byte equals
// `byte`. Pairwise additions of the bytes' bits gather each eight bytes into
// one.
ZORVEK_UNCHECKED_INLINE std::uint64_t BytesEqualMask(const Chunk& chunk, std::uint8_t byte) {
  const uint8x16_t first = vpaddq_u8(BitsOfBytesEqual(chunk.val[0], byte), BitsOfBytesEqual(chunk.val[1], byte));
  const uint8x16_t second = vpaddq_u8(BitsOfBytesEqual(chunk.val[2], byte), BitsOfBytesEqual(chunk.val[3], byte));
  const uint8x16_t quarters = vpaddq_u8(first, second);
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quarters, quarters)), 0);
}

// One bit per byte of `mask` spread into byte masks: byte k of the chunk is
// 0xFF when bit k is set.
ZORVEK_UNCHECKED_INLINE Chunk ExpandBits(std::uint64_t mask) {
  const uint8x16_t mask_bytes = vreinterpretq_u8_u64(vdupq_n_u64(mask));
  const uint8x16_t bit = BitOfByte();
  Chunk expanded;
  for (unsigned block = 0; block < 4; ++block) {
    const uint8x16_t byte_of_bit = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(2 * block)),
                                               vdup_n_u8(static_cast<std::uint8_t>(2 * block + 1)));
    expanded.val[block] = vtstq_u8(vqtbl1q_u8(mask_bytes, byte_of_bit), bit);
  }
  return expanded;
}

ZORVEK_UNCHECKED_INLINE Chunk LoadChunk(const char* at) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(at);
  return {{vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)}};
}

ZORVEK_UNCHECKED_INLINE void StoreChunk(char* out, const Chunk& chunk) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  for (unsigned block = 0; block < 4; ++block) {
    vst1q_u8(bytes + block * BlockSize, chunk.val[block]);
  }
}

// Stores the first `count` bytes of the chunk, count < 64, and nothing after
// them: whole blocks, then the rest of the last block from general registers.
ZORVEK_UNCHECKED_INLINE void StoreFirstBytes(char* out, const Chunk& chunk, std::size_t count) {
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
    if (count >= 4) {
      const auto four = static_cast<std::uint32_t>(rest);
      std::memcpy(out, &four, 4);
      rest >>= 32;
      out += 4;
      count -= 4;
    }
    if (count >= 2) {
      const auto two = static_cast<std::uint16_t>(rest);
      std::memcpy(out, &two, 2);
      rest >>= 16;
      out += 2;
      count -= 2;
    }
    if (count == 1) {
      *out = static_cast<char>(rest);
    }
    return;
  }
}

// Whether the chunk holds no '<', '>' or terminator: each byte, and each
// byte with '<' and '>' turned into 0, stays above 0.
ZORVEK_UNCHECKED_INLINE bool IsPlain(const Chunk& chunk) {
  const uint8x16_t bracket_bits = vdupq_n_u8(0x02);
  const uint8x16_t bracket = vdupq_n_u8(0x3E);
  uint8x16_t lowest = vminq_u8(vminq_u8(chunk.val[0], chunk.val[1]), vminq_u8(chunk.val[2], chunk.val[3]));
  for (unsigned block = 0; block < 4; ++block) {
    lowest = vminq_u8(lowest, veorq_u8(vorrq_u8(chunk.val[block], bracket_bits), bracket));
  }
  return vminvq_u8(lowest) != 0;
}

// Translates a chunk with tag edges or an end in it. Its bytes that count
// number at most `to_boundary` and at most `room`. Returns how many it wrote
// at `written`, and sets `last` when the text or the cap ends within them and
// `had_brackets` when it held a '<' or '>'.
ZORVEK_UNCHECKED_INLINE std::size_t TranslateDetailed(const Chunk& chunk, std::size_t to_boundary, std::size_t room,
                                                      const Outputs& outputs, std::size_t written, bool& open_at_end,
                                                      bool& last, bool& had_brackets, const LetterImages& images) {
  const std::uint64_t counted = to_boundary == ChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << to_boundary) - 1;
  const std::uint64_t terminators = BytesEqualMask(chunk, 0) & counted;
  const std::uint64_t opens = BytesEqualMask(chunk, '<') & counted;
  const std::uint64_t closes = BytesEqualMask(chunk, '>') & counted;
  had_brackets = (opens | closes) != 0;

  std::size_t count = to_boundary;
  last = false;
  if (terminators != 0) {
    count = static_cast<std::size_t>(__builtin_ctzll(terminators));
    last = true;
  }
  if (count >= room) {
    count = room;
    last = true;
  }

  const Chunk inside = ExpandBits(TagBytes(opens, closes, open_at_end));
  Chunk translated;
  for (unsigned block = 0; block < 4; ++block) {
    translated.val[block] = TranslateOutside(chunk.val[block], inside.val[block], images);
  }

  // Whole stores into the result area may run past `count`: those bytes are
  // overwritten by the next chunk or follow the terminator. The copy takes
  // whole stores only when all 64 bytes count.
  if (written + ChunkSize <= outputs.capacity) {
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

}  // namespace

// Reads 64 bytes at a time. The first chunk is read from the text's own
// address when those 64 bytes lie within one 4096-byte block (a page, or
// part of a larger one); else its bytes up to the first 64-byte boundary are
// taken one by one. Every later chunk starts on a 64-byte boundary, so no
// read crosses into a page the text does not reach. Reads may take in bytes
// after the terminator that are mapped but not the caller's, so
// AddressSanitizer must not check these loads; nothing is kept on the stack
// (see chunked_pass.h).
//
// A chunk is read whole before any of it is written, and a copy gets exactly
// the bytes already read, so the copy may be the text itself.
__attribute__((no_sanitize("address"))) std::size_t SubstituteNeon(const char* text, const LetterTable& table,
                                                                   char* result, std::size_t max_chars, char* copy) {
  const LetterImages images = LoadLetterImages(table);
  const Outputs outputs{result, max_chars + 1, copy};
  std::size_t written = 0;
  bool open_at_end = false;
  bool last = false;
  bool had_brackets = false;

  // The first chunk, up to the first 64-byte boundary in the text.
  {
    const std::size_t to_boundary = BytesToChunkBoundary(text);
    if (FirstChunkWithinPage(text)) {
      written = TranslateDetailed(LoadChunk(text), to_boundary, max_chars, outputs, 0, open_at_end, last, had_brackets,
                                  images);
    } else {
      written = TranslateHead(text, table, to_boundary, max_chars, outputs, open_at_end, last);
    }
  }

  // Aligned chunks while the cap is more than a chunk away. Most chunks of
  // most messages hold no tag edge and no terminator; in markup-dense text
  // tags come in runs of chunks, so after a chunk with a tag edge the next
  // goes straight to the detailed path.
  while (!last && written + ChunkSize < max_chars) {
    const Chunk chunk = LoadChunk(text + written);
    if (had_brackets || !IsPlain(chunk)) {
      written += TranslateDetailed(chunk, ChunkSize, max_chars - written, outputs, written, open_at_end, last,
                                   had_brackets, images);
      continue;
    }
    Chunk translated = chunk;
    if (!open_at_end) {
      for (unsigned block = 0; block < 4; ++block) {
        translated.val[block] = TranslateAll(chunk.val[block], images);
      }
    }
    StoreChunk(result + written, translated);
    if (copy != nullptr) {
      StoreChunk(copy + written, translated);
    }
    written += ChunkSize;
  }

  // The chunks that reach the cap.
  while (!last) {
    written += TranslateDetailed(LoadChunk(text + written), ChunkSize, max_chars - written, outputs, written,
                                 open_at_end, last, had_brackets, images);
  }
  result[written] = '\0';
  if (copy != nullptr) {
    copy[written] = '\0';
  }
  return written;
}

}  // namespace zorvek

#endif  // ZORVEK_HAVE_NEON_PATH
