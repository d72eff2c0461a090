// A text 64 bytes at a time with one bit a byte: the bytes that bound markup
// and the spans clients protect found into masks, which lets a search read a
// text once and stop only where such a byte lies; searches that need no
// masks, for whether such a byte lies anywhere and for the last bracket; and
// bytes written where a mask says, which hides and restores protected bytes
// a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvek_bridge {

inline constexpr std::size_t kMaskBlock = 64;

// Bit i of each word is set when byte i of a block is that word's byte.
// Left uninitialized unless asked (`MarkupMasks{}`): the finder keeps an
// array of them that every call fills.
struct MarkupMasks {
  std::uint64_t opens;       // "<"
  std::uint64_t closes;      // ">"
  std::uint64_t ampersands;  // "&"
  std::uint64_t colons;      // ":"
  std::uint64_t dots;        // "."
  std::uint64_t ws;          // "w" and "W"
  std::uint64_t semicolons;  // ";"
  friend bool operator==(const MarkupMasks&, const MarkupMasks&) = default;
};

// Bit i of each word is set when byte i of a block is of that word's kind:
// what tells a character entity's name from the bytes around it.
struct NameMasks {
  std::uint64_t letters;      // ASCII letters, either case
  std::uint64_t digits;       // "0" to "9"
  std::uint64_t hex_letters;  // "a" to "f", either case
  std::uint64_t hashes;       // "#"
  std::uint64_t xs;           // "x" and "X"
  friend bool operator==(const NameMasks&, const NameMasks&) = default;
};

// The instructions the masks are found with. Plain runs everywhere; the
// others only where BlockLayersHere() lists them.
enum class BlockLayer { Plain, Sse2, Avx2, Avx512Bw, Neon };

// The layers this processor runs, the one FindMarkupMasks() uses first.
const std::vector<BlockLayer>& BlockLayersHere();

const char* BlockLayerName(BlockLayer layer);

// masks[k] for the k-th block of 64 bytes at `text`, for `blocks` blocks.
void FindMarkupMasks(const char* text, std::size_t blocks, MarkupMasks* masks);

// The same with a given layer, one BlockLayersHere() lists.
void FindMarkupMasksWith(BlockLayer layer, const char* text, std::size_t blocks, MarkupMasks* masks);

// The same for the bytes of entity names.
void FindNameMasks(const char* text, std::size_t blocks, NameMasks* masks);
void FindNameMasksWith(BlockLayer layer, const char* text, std::size_t blocks, NameMasks* masks);

// The "." bits of a block that follow "www" in either case: `ws`, the "w"
// and "W" bits of the block, `ws_before` those of the block before.
inline std::uint64_t WwwDots(std::uint64_t dots, std::uint64_t ws, std::uint64_t ws_before) {
  return dots & (ws << 1 | ws_before >> 63) & (ws << 2 | ws_before >> 62) & (ws << 3 | ws_before >> 61);
}

// What the bytes that may begin an entity or a web address in some blocks
// are: none; only "&"; or others, a ":" or a "." after "www" in either case.
enum class StartsFound { None, OnlyAmpersands, Others };

// The starts in the `blocks` blocks of 64 bytes at `text`. `ws_before`: the
// "w" bits of the block before them, then, unless others are found, of the
// last of them. Reads the text up to a little after the first of the
// others, once, and a second time the two blocks where a ":" or a "." after
// one "w" is; writes no masks.
StartsFound FindEntityOrAddressStarts(const char* text, std::size_t blocks, std::uint64_t& ws_before);
StartsFound FindEntityOrAddressStartsWith(BlockLayer layer, const char* text, std::size_t blocks,
                                          std::uint64_t& ws_before);

// The last of the `size` bytes at `text` that is `a` or `b`, found from the
// end a block at a time, reading nothing outside them; ~0 when none is.
std::size_t FindLastOfEither(const char* text, std::size_t size, char a, char b);
std::size_t FindLastOfEitherWith(BlockLayer layer, const char* text, std::size_t size, char a, char b);

// Each byte of `to` (`size` bytes) whose bit is set in masks[k] for its
// block k becomes `byte`. No bit may be set for a byte past `size`; no byte
// whose bit is clear is written, nor any past `size` read.
void FillByMasks(char* to, std::size_t size, const std::uint64_t* masks, char byte);

// The same, each such byte becoming the byte of `from` at its place.
void CopyByMasks(char* to, const char* from, std::size_t size, const std::uint64_t* masks);

// Both with a given layer, one BlockLayersHere() lists.
void FillByMasksWith(BlockLayer layer, char* to, std::size_t size, const std::uint64_t* masks, char byte);
void CopyByMasksWith(BlockLayer layer, char* to, const char* from, std::size_t size, const std::uint64_t* masks);

}  // namespace zorvek_bridge
