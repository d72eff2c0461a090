// The walk of the passes that work 64 bytes at a time, written once over a
// thin layer of basic operations per instruction set: where they write, the
// tag state carried from chunk to chunk, which chunks are plain, the start of
// a text whose first 64 bytes would reach into the next page, and the loop
// over the chunks.
//
// A pass's file defines ZORVEK_PASS_INLINE, the attributes of every function
// forced into the pass (its target, and ZORVEK_UNCHECKED_INLINE), then
// includes this header and gives WalkChunks a layer of static members:
//
//   Chunk, Letters          64 bytes in registers; what translating letters
//                           needs, made once per call
//   Lanes                   a choice of bytes of a chunk: byte masks in
//                           vector registers, or a mask register
//   kMasksInRegisters       whether compares give mask registers, which the
//                           tag state is made from and applied with at little
//                           cost: then every chunk takes the same road, with
//                           no test for plain chunks
//   kLoadsFirstBytes        whether the layer has LoadFirstBytes
//   kTestsPlainPairs        whether runs of plain chunks go two at a time,
//                           which pays where the registers hold two chunks
//                           and what testing them takes
//   MakeLetters(table)      the Letters of a table
//   Load(at), Store(out, chunk)
//                           64 bytes from and to memory
//   LoadFirstBytes(at, n)   the first n < 64 bytes, the others 0, reading
//                           nothing after them
//   StoreFirstBytes(out, chunk, n)
//                           the first n < 64 bytes, and nothing after
//   Repeat(sixteen)         16 bytes in each 16 places
//   Shuffle(table, chunk)   for each byte, the byte of `table`'s 16 at its
//                           low four bits, or 0 for bytes of 0x80 and above
//   Xor, Min(a, b)          byte by byte, Min unsigned
//   AnyZero(chunk)          whether some byte is 0
//   BytesEqual(chunk, byte) bit k set where byte k is `byte`
//   LanesOf(bits)           the bytes whose bit is set
//   Lookup(chunk, letters)  every letter translated, every other byte kept
//   LookupOutside(chunk, lanes, letters)
//                           the same for the bytes outside `lanes`; those
//                           in them kept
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

constexpr std::size_t kChunkSize = 64;
constexpr std::uintptr_t kPageSize = 4096;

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
  return (reinterpret_cast<std::uintptr_t>(text) & (kPageSize - 1)) <= kPageSize - kChunkSize;
}

// How many bytes from `text` up to the next 64-byte boundary (64 when it is
// on one).
inline std::size_t BytesToChunkBoundary(const char* text) {
  return kChunkSize - (reinterpret_cast<std::uintptr_t>(text) & (kChunkSize - 1));
}

// The low `count` bits set, for count <= 64.
ZORVEK_UNCHECKED_INLINE std::uint64_t FirstBits(std::size_t count) {
  return count == kChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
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

// '<', '>' and 0, each at the place of its low four bits, and 0x80 at the
// others: a byte equals the entry at its low four bits only when it is one of
// the three (no byte below 0x80 is 0x80, and those of 0x80 and above look up 0).
constexpr unsigned char kTagOrEndBytes[16] = {0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                              0x80, 0x80, 0x80, 0x80, 0x3C, 0x80, 0x3E, 0x80};

// The chunk with every '<', '>' and 0 made 0 and every other byte not: they
// alone equal their entry of kTagOrEndBytes, and so xor to 0.
template <typename Simd>
ZORVEK_PASS_INLINE typename Simd::Chunk ZeroTagsAndEnds(const typename Simd::Chunk& chunk) {
  return Simd::Xor(Simd::Shuffle(Simd::Repeat(kTagOrEndBytes), chunk), chunk);
}

// Whether no byte is '<', '>' or 0.
template <typename Simd>
ZORVEK_PASS_INLINE bool IsPlain(const typename Simd::Chunk& chunk) {
  return !Simd::AnyZero(ZeroTagsAndEnds<Simd>(chunk));
}

// The same for two chunks, with one test.
template <typename Simd>
ZORVEK_PASS_INLINE bool ArePlain(const typename Simd::Chunk& first, const typename Simd::Chunk& second) {
  return !Simd::AnyZero(Simd::Min(ZeroTagsAndEnds<Simd>(first), ZeroTagsAndEnds<Simd>(second)));
}

// Whether the 64-byte chunk at `at`, on a 64-byte boundary, and the one after
// it lie in one page.
inline bool NextChunkWithinPage(const char* at) {
  return (reinterpret_cast<std::uintptr_t>(at) & (kPageSize - 1)) != kPageSize - kChunkSize;
}

// The letters translated whose bit in `inside` is clear.
template <typename Simd>
ZORVEK_PASS_INLINE typename Simd::Chunk TranslateOutside(const typename Simd::Chunk& chunk, std::uint64_t inside,
                                                         const typename Simd::Letters& letters) {
  return Simd::LookupOutside(chunk, Simd::LanesOf(inside), letters);
}

// A chunk in the middle of a text, all of it counted and no terminator in
// it, translated by the tags in it and the state carried in.
template <typename Simd>
ZORVEK_PASS_INLINE typename Simd::Chunk TranslateWhole(const typename Simd::Chunk& chunk, bool& open_at_end,
                                                       const typename Simd::Letters& letters) {
  return TranslateOutside<Simd>(
      chunk, TagBytes(Simd::BytesEqual(chunk, '<'), Simd::BytesEqual(chunk, '>'), open_at_end), letters);
}

// Translates the first `to_boundary` bytes of the text one at a time, as far
// as its terminator and at most `room` of them: the start of a text whose
// first 64 bytes cross into the next page, on a layer that cannot load fewer
// bytes. Reads only bytes of the text. Returns how many it wrote, and sets
// `last` when the text or the cap ends within them. A checked function: it
// reads nothing that is not the caller's.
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

// Translates a chunk with tag edges or an end in it. Its first `readable`
// bytes are the text's, at most `room` of them count, and when the text goes
// on past them the walk goes on after the first `step`: the first chunk of a
// text may be read whole from its own address and still hand over at its
// first 64-byte boundary. Returns how many bytes it wrote at `written`, and
// sets `last` when the text or the cap ends within them and `had_brackets`
// when it held a '<' or '>'. In the middle of the text, where the cap is more
// than a chunk away and the chunk is whole, the checks for the cap and for
// the end of the result area drop out.
template <typename Simd, bool InTheMiddle>
ZORVEK_PASS_INLINE std::size_t TranslateDetailed(const typename Simd::Chunk& chunk, std::size_t readable,
                                                 std::size_t step, std::size_t room, const Outputs& outputs,
                                                 std::size_t written, bool& open_at_end, bool& last, bool& had_brackets,
                                                 const typename Simd::Letters& letters) {
  const std::uint64_t counted = FirstBits(readable);
  // In the middle of a text a terminator is rare: one test of the whole
  // chunk tells whether to look for it.
  const std::uint64_t terminators = InTheMiddle && !Simd::AnyZero(chunk) ? 0 : Simd::BytesEqual(chunk, '\0') & counted;
  const std::uint64_t opens = Simd::BytesEqual(chunk, '<') & counted;
  const std::uint64_t closes = Simd::BytesEqual(chunk, '>') & counted;
  had_brackets = (opens | closes) != 0;

  std::size_t count = readable;
  last = false;
  if (terminators != 0) {
    count = static_cast<std::size_t>(__builtin_ctzll(terminators));
    last = true;
  }
  if (!InTheMiddle && count >= room) {
    count = room;
    last = true;
  }

  const std::uint64_t inside = TagBytes(opens, closes, open_at_end);
  if (!InTheMiddle && !last && step < readable) {
    // A tag is open after byte `step - 1` when that byte is inside one and
    // is not the '>' that ends it.
    count = step;
    open_at_end = (((inside & ~closes) >> (step - 1)) & 1) != 0;
  }
  const typename Simd::Chunk translated = TranslateOutside<Simd>(chunk, inside, letters);

  // Whole stores into the result area may run past `count`: those bytes are
  // overwritten by the next chunk or follow the terminator. The copy takes
  // whole stores only when all 64 bytes count.
  if (InTheMiddle || written + kChunkSize <= outputs.capacity) {
    Simd::Store(outputs.result + written, translated);
  } else {
    Simd::StoreFirstBytes(outputs.result + written, translated, count);
  }
  if (outputs.copy != nullptr) {
    if (count == kChunkSize) {
      Simd::Store(outputs.copy + written, translated);
    } else {
      Simd::StoreFirstBytes(outputs.copy + written, translated, count);
    }
  }
  return count;
}

// The chunks in the middle of the text, while the cap is more than a chunk
// away, on a layer whose compares give bit masks in registers: every chunk
// is translated alike, tags or not. They go in pairs from a 128-byte boundary,
// which keeps both chunks of a pair in one page, with one terminator test for
// the two; a pair with a terminator goes on chunk by chunk.
template <typename Simd, bool WithCopy>
ZORVEK_PASS_INLINE std::size_t WalkMiddleAlike(const char* text, const Outputs& outputs, std::size_t max_chars,
                                               std::size_t written, bool& open_at_end, bool& last,
                                               const typename Simd::Letters& letters) {
  using Chunk = typename Simd::Chunk;
  bool had_brackets = false;
  if (!last && written + kChunkSize < max_chars &&
      (reinterpret_cast<std::uintptr_t>(text + written) & kChunkSize) != 0) {
    written += TranslateDetailed<Simd, true>(Simd::Load(text + written), kChunkSize, kChunkSize, max_chars - written,
                                             outputs, written, open_at_end, last, had_brackets, letters);
  }
  while (!last && written + 2 * kChunkSize < max_chars) {
    const Chunk first = Simd::Load(text + written);
    const Chunk second = Simd::Load(text + written + kChunkSize);
    if (Simd::AnyZero(Simd::Min(first, second))) {
      break;
    }
    const Chunk first_translated = TranslateWhole<Simd>(first, open_at_end, letters);
    const Chunk second_translated = TranslateWhole<Simd>(second, open_at_end, letters);
    Simd::Store(outputs.result + written, first_translated);
    Simd::Store(outputs.result + written + kChunkSize, second_translated);
    if (WithCopy) {
      Simd::Store(outputs.copy + written, first_translated);
      Simd::Store(outputs.copy + written + kChunkSize, second_translated);
    }
    written += 2 * kChunkSize;
  }
  while (!last && written + kChunkSize < max_chars) {
    written += TranslateDetailed<Simd, true>(Simd::Load(text + written), kChunkSize, kChunkSize, max_chars - written,
                                             outputs, written, open_at_end, last, had_brackets, letters);
  }
  return written;
}

// The same on a layer where tag state costs a round trip through bit masks.
// Most chunks of most messages hold no tag edge and no terminator; in
// markup-dense text tags come in runs of chunks, so after a chunk with a tag
// edge the next goes straight to the detailed path. A run of either kind has
// a tight loop of its own, which keeps its constants in registers.
template <typename Simd, bool WithCopy>
ZORVEK_PASS_INLINE std::size_t WalkMiddleByKind(const char* text, const Outputs& outputs, std::size_t max_chars,
                                                std::size_t written, bool& open_at_end, bool& last, bool had_brackets,
                                                const typename Simd::Letters& letters) {
  using Chunk = typename Simd::Chunk;
  while (!last && written + kChunkSize < max_chars) {
    const Chunk chunk = Simd::Load(text + written);
    if (had_brackets || !IsPlain<Simd>(chunk)) {
      written += TranslateDetailed<Simd, true>(chunk, kChunkSize, kChunkSize, max_chars - written, outputs, written,
                                               open_at_end, last, had_brackets, letters);
      while (had_brackets && !last && written + kChunkSize < max_chars) {
        written +=
            TranslateDetailed<Simd, true>(Simd::Load(text + written), kChunkSize, kChunkSize, max_chars - written,
                                          outputs, written, open_at_end, last, had_brackets, letters);
      }
      continue;
    }
    if (open_at_end) {
      Simd::Store(outputs.result + written, chunk);
      if (WithCopy) {
        Simd::Store(outputs.copy + written, chunk);
      }
      written += kChunkSize;
      continue;
    }
    // A run of plain chunks outside a tag: the one at hand, then, on a layer
    // that gains by it, two at a time, with one test for both, while they lie
    // in one page and the cap is further, then one at a time.
    Chunk plain = chunk;
    for (;;) {
      const Chunk translated = Simd::Lookup(plain, letters);
      Simd::Store(outputs.result + written, translated);
      if (WithCopy) {
        Simd::Store(outputs.copy + written, translated);
      }
      written += kChunkSize;
      while (Simd::kTestsPlainPairs && written + 2 * kChunkSize < max_chars && NextChunkWithinPage(text + written)) {
        const Chunk first = Simd::Load(text + written);
        const Chunk second = Simd::Load(text + written + kChunkSize);
        if (!ArePlain<Simd>(first, second)) {
          break;
        }
        const Chunk first_translated = Simd::Lookup(first, letters);
        const Chunk second_translated = Simd::Lookup(second, letters);
        Simd::Store(outputs.result + written, first_translated);
        Simd::Store(outputs.result + written + kChunkSize, second_translated);
        if (WithCopy) {
          Simd::Store(outputs.copy + written, first_translated);
          Simd::Store(outputs.copy + written + kChunkSize, second_translated);
        }
        written += 2 * kChunkSize;
      }
      if (written + kChunkSize >= max_chars) {
        break;
      }
      plain = Simd::Load(text + written);
      if (!IsPlain<Simd>(plain)) {
        break;
      }
    }
  }
  return written;
}

// Reads 64 bytes at a time. The first chunk is read from the text's own
// address when those 64 bytes lie within one 4096-byte block (a page, or
// part of a larger one): a text that ends within them is done in one chunk,
// a longer one goes on from the first 64-byte boundary in it. Else its bytes
// up to that boundary are loaded alone, or, on a layer that cannot, taken
// one by one. Every later chunk starts on a 64-byte boundary, so no read
// crosses into a page the text does not reach. Reads may take in bytes after
// the terminator that are mapped but not the caller's, so AddressSanitizer
// must not check these loads. Nothing here or in the helpers inlined into it
// keeps memory on the stack: the sanitizer's scope marks on such memory would
// outlive an unchecked function's frame.
//
// A chunk is read whole before any of it is written, and a copy gets exactly
// the bytes already read and no byte a later chunk reads, so the copy may be
// the text itself.
template <typename Simd, bool WithCopy>
ZORVEK_PASS_INLINE std::size_t Walk(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                                    char* copy) {
  const typename Simd::Letters letters = Simd::MakeLetters(table);
  const Outputs outputs{result, max_chars + 1, WithCopy ? copy : nullptr};
  std::size_t written = 0;
  bool open_at_end = false;
  bool last = false;
  bool had_brackets = false;

  const std::size_t to_boundary = BytesToChunkBoundary(text);
  if (FirstChunkWithinPage(text)) {
    written = TranslateDetailed<Simd, false>(Simd::Load(text), kChunkSize, to_boundary, max_chars, outputs, 0,
                                             open_at_end, last, had_brackets, letters);
  } else if constexpr (Simd::kLoadsFirstBytes) {
    written = TranslateDetailed<Simd, false>(Simd::LoadFirstBytes(text, to_boundary), to_boundary, to_boundary,
                                             max_chars, outputs, 0, open_at_end, last, had_brackets, letters);
  } else {
    written = TranslateHead(text, table, to_boundary, max_chars, outputs, open_at_end, last);
  }

  if constexpr (Simd::kMasksInRegisters) {
    written = WalkMiddleAlike<Simd, WithCopy>(text, outputs, max_chars, written, open_at_end, last, letters);
  } else {
    written =
        WalkMiddleByKind<Simd, WithCopy>(text, outputs, max_chars, written, open_at_end, last, had_brackets, letters);
  }

  // The chunks that reach the cap.
  while (!last) {
    written += TranslateDetailed<Simd, false>(Simd::Load(text + written), kChunkSize, kChunkSize, max_chars - written,
                                              outputs, written, open_at_end, last, had_brackets, letters);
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
