// What the passes that work 64 bytes at a time share: where they write, the
// tag state carried from chunk to chunk, and the byte-by-byte start for a
// text whose first 64 bytes would reach into the next page.
//
// Everything here has internal linkage: each pass's file gets its own copy,
// compiled alongside that pass's own instruction-set helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zorvek_substitution.h"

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

}  // namespace
}  // namespace zorvek
