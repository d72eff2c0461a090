// The walk of the passes that work 64 bytes at a time, written once over a
// small layer per instruction set: where they write, the tag state carried
// from chunk to chunk, the byte-by-byte start for a text whose first 64 bytes
// would reach into the next page, and the loop over the chunks.
//
// A pass's file defines ZORVEK_PASS_INLINE, the attributes of every function
// forced into the pass (its target, and ZORVEK_UNCHECKED_INLINE), then
// includes this header and gives WalkChunks a layer of static functions:
//
//   Chunk, Letters                  64 bytes in registers; what translating
//                                   letters needs, made once per call
//   MakeLetters(table)              the Letters of a table
//   Load(at), Store(out, chunk)     64 bytes from and to memory
//   StoreFirstBytes(out, chunk, n)  the first n < 64 bytes, and nothing after
//   BytesEqual(chunk, byte)         bit k set where byte k is `byte`
//   HasTerminator(chunk)            whether some byte is 0
//   IsPlain(chunk)                  whether no byte is '<', '>' or 0
//   TranslateAll(chunk, letters)    every letter translated
//   TranslateOutside(chunk, inside, letters)
//                                   the letters translated whose bit in
//                                   `inside` is clear
//
// The pass's own entry calls WalkChunks and carries the same target, and
// no_sanitize("address") for the reads after the text (see below).
//
// Everything here has internal linkage: each pass's file gets its own copy,
// compiled for that pass's instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zorvek_substitution.h"

#if !defined(ZORVEK_PASS_INLINE)
#error "a pass defines ZORVEK_PASS_INLINE before it includes chunked_pass.h"
#endif

// A pass reads bytes after the text's end that are mapped but not the
// caller's, so its loads go unchecked by AddressSanitizer, and so do the
// helpers forced inline into it. Those helpers keep nothing in memory: GCC
// keeps the sanitizer's scope marks of a checked helper's locals when it
// forces the helper into an unchecked function, which has no frame epilogue
// to clear them, and the caller's stack would be left poisoned.
#define ZORVEK_UNCHECKED_INLINE __attribute__((always_inline, no_sanitize("address"))) inline

namespace zorvek {
namespace {

constexpr std::size_t ChunkSize = 64;
constexpr std::uintptr_t PageSize = 4096;

// Where a pass writes: the result area, which may take whole 64-byte stores
// up to its end, and optionally a copy, which gets exactly the bytes counted.
struct Outputs {
  char* result;
  std::size_t capacity;
  char* copy;
};

// Whether the 64 bytes from `text` lie within one page, so that a chunk may
// be read from the text's own address.
inline bool FirstChunkWithinPage(const char* text) {
  return (reinterpret_cast<std::uintptr_t>(text) & (PageSize - 1)) <= PageSize - ChunkSize;
}

// How many bytes from `text` up to the next 64-byte boundary (64 when it is
// on one).
inline std::size_t BytesToChunkBoundary(const char* text) {
  return ChunkSize - (reinterpret_cast<std::uintptr_t>(text) & (ChunkSize - 1));
}

// Which bytes of 64 lie inside a tag, given their '<' and '>' bits and
// whether a tag is open before them. A byte is inside when the last '<' or
// '>' at or before it is a '<'. Adding the '<' bits to the runs between '>'
// bits fills each run from its first '<' up to and including the '>' that
// ends it; a carry out of the top bit means a tag is still open after them.
ZORVEK_UNCHECKED_INLINE std::uint64_t TagBytes(std::uint64_t opens, std::uint64_t closes, bool& open_at_end) {
  const std::uint64_t between_closes = ~closes;
  const std::uint64_t starts = opens | std::uint64_t{open_at_end};
  std::uint64_t sum = 0;
  open_at_end = __builtin_add_overflow(between_closes, starts, &sum);
  return (sum ^ between_closes) | starts;
}

// Translates the first `to_boundary` bytes of the text one at a time, as far
// as its terminator and at most `room` of them: the start of a text whose
// first 64 bytes cross into the next page. Reads only bytes of the text.
// Returns how many it wrote, and sets `last` when the text or the cap ends
// within them. A checked function: it reads nothing that is not the caller's.
inline std::size_t TranslateHead(const char* text, const LetterTable& table, std::size_t to_boundary, std::size_t room,
                                 const Outputs& outputs, bool& open_at_end, bool& last) {
  const std::size_t limit = to_boundary < room ? to_boundary : room;
  std::size_t count = 0;
  bool inside_tag = false;
  while (count < limit && text[count] != '\0') {
    const auto byte = static_cast<unsigned char>(text[count]);
    const char image = static_cast<char>(inside_tag || byte == '<' ? byte : table[byte]);
    inside_tag = inside_tag ? byte != '>' : byte == '<';
    outputs.result[count] = image;
    if (outputs.copy != nullptr) {
      outputs.copy[count] = image;
    }
    ++count;
  }
  open_at_end = inside_tag;
  last = count < to_boundary || count == room;
  return count;
}

// Translates a chunk with tag edges or an end in it. Its bytes that count
// number at most `to_boundary` and at most `room`. Returns how many it wrote
// at `written`, and sets `last` when the text or the cap ends within them and
// `had_brackets` when it held a '<' or '>'. In the middle of the text, where
// the cap is more than a chunk away and the chunk is whole, the checks for
// the cap and for the end of the result area drop out.
template <typename Simd, bool InTheMiddle>
ZORVEK_PASS_INLINE std::size_t TranslateDetailed(const typename Simd::Chunk& chunk, std::size_t to_boundary,
                                                 std::size_t room, const Outputs& outputs, std::size_t written,
                                                 bool& open_at_end, bool& last, bool& had_brackets,
                                                 const typename Simd::Letters& letters) {
  const std::uint64_t counted = to_boundary == ChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << to_boundary) - 1;
  // In the middle of a text a terminator is rare: one test of the whole
  // chunk tells whether to look for it.
  const std::uint64_t terminators =
      InTheMiddle && !Simd::HasTerminator(chunk) ? 0 : Simd::BytesEqual(chunk, '\0') & counted;
  const std::uint64_t opens = Simd::BytesEqual(chunk, '<') & counted;
  const std::uint64_t closes = Simd::BytesEqual(chunk, '>') & counted;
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

  const typename Simd::Chunk translated = Simd::TranslateOutside(chunk, TagBytes(opens, closes, open_at_end), letters);

  // Whole stores into the result area may run past `count`: those bytes are
  // overwritten by the next chunk or follow the terminator. The copy takes
  // whole stores only when all 64 bytes count.
  if (InTheMiddle || written + ChunkSize <= outputs.capacity) {
    Simd::Store(outputs.result + written, translated);
  } else {
    Simd::StoreFirstBytes(outputs.result + written, translated, count);
  }
  if (outputs.copy != nullptr) {
    if (count == ChunkSize) {
      Simd::Store(outputs.copy + written, translated);
    } else {
      Simd::StoreFirstBytes(outputs.copy + written, translated, count);
    }
  }
  return count;
}

// Reads 64 bytes at a time. The first chunk is read from the text's own
// address when those 64 bytes lie within one 4096-byte block (a page, or
// part of a larger one); else its bytes up to the first 64-byte boundary are
// taken one by one. Every later chunk starts on a 64-byte boundary, so no
// read crosses into a page the text does not reach. Reads may take in bytes
// after the terminator that are mapped but not the caller's, so
// AddressSanitizer must not check these loads. Nothing here or in the helpers
// inlined into it keeps memory on the stack: the sanitizer's scope marks on
// such memory would outlive an unchecked function's frame.
//
// A chunk is read whole before any of it is written, and a copy gets exactly
// the bytes already read, so the copy may be the text itself.
template <typename Simd, bool WithCopy>
ZORVEK_PASS_INLINE std::size_t Walk(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                                    char* copy) {
  using Chunk = typename Simd::Chunk;
  const typename Simd::Letters letters = Simd::MakeLetters(table);
  const Outputs outputs{result, max_chars + 1, WithCopy ? copy : nullptr};
  std::size_t written = 0;
  bool open_at_end = false;
  bool last = false;
  bool had_brackets = false;

  // The first chunk, up to the first 64-byte boundary in the text.
  {
    const std::size_t to_boundary = BytesToChunkBoundary(text);
    if (FirstChunkWithinPage(text)) {
      written = TranslateDetailed<Simd, false>(Simd::Load(text), to_boundary, max_chars, outputs, 0, open_at_end, last,
                                               had_brackets, letters);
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
    const Chunk chunk = Simd::Load(text + written);
    if (had_brackets || !Simd::IsPlain(chunk)) {
      written += TranslateDetailed<Simd, true>(chunk, ChunkSize, max_chars - written, outputs, written, open_at_end,
                                               last, had_brackets, letters);
      while (had_brackets && !last && written + ChunkSize < max_chars) {
        written += TranslateDetailed<Simd, true>(Simd::Load(text + written), ChunkSize, max_chars - written, outputs,
                                                 written, open_at_end, last, had_brackets, letters);
      }
      continue;
    }
    if (open_at_end) {
      Simd::Store(result + written, chunk);
      if (WithCopy) {
        Simd::Store(copy + written, chunk);
      }
      written += ChunkSize;
      continue;
    }
    // A run of plain chunks outside a tag.
    Chunk plain = chunk;
    for (;;) {
      const Chunk translated = Simd::TranslateAll(plain, letters);
      Simd::Store(result + written, translated);
      if (WithCopy) {
        Simd::Store(copy + written, translated);
      }
      written += ChunkSize;
      if (written + ChunkSize >= max_chars) {
        break;
      }
      plain = Simd::Load(text + written);
      if (!Simd::IsPlain(plain)) {
        break;
      }
    }
  }

  // The chunks that reach the cap.
  while (!last) {
    written += TranslateDetailed<Simd, false>(Simd::Load(text + written), ChunkSize, max_chars - written, outputs,
                                              written, open_at_end, last, had_brackets, letters);
  }
  result[written] = '\0';
  if (WithCopy) {
    copy[written] = '\0';
  }
  return written;
}

// The walk made twice over, with a copy and without, so that neither tests
// for the copy chunk by chunk.
template <typename Simd>
ZORVEK_PASS_INLINE std::size_t WalkChunks(const char* text, const LetterTable& table, char* result,
                                          std::size_t max_chars, char* copy) {
  return copy != nullptr ? Walk<Simd, true>(text, table, result, max_chars, copy)
                         : Walk<Simd, false>(text, table, result, max_chars, nullptr);
}

}  // namespace
}  // namespace zorvek
