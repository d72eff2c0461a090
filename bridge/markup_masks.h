// The bytes that bound markup and the spans clients protect, found 64 at a
// time as one bit a byte: what lets a search read a text once and stop only
// where such a byte lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvek_bridge {

inline constexpr std::size_t kMaskBlock = 64;

// Bit i of each word is set when byte i of a block is that word's byte.
struct MarkupMasks {
  std::uint64_t opens = 0;       // "<"
  std::uint64_t closes = 0;      // ">"
  std::uint64_t ampersands = 0;  // "&"
  std::uint64_t colons = 0;      // ":"
  std::uint64_t dots = 0;        // "."
  std::uint64_t ws = 0;          // "w" and "W"
  friend bool operator==(const MarkupMasks&, const MarkupMasks&) = default;
};

// The instructions the masks are found with. Plain runs everywhere; the
// others only where MarkupLayersHere() lists them.
enum class MarkupLayer { Plain, Sse2, Avx2, Avx512Bw, Neon };

// The layers this processor runs, the one FindMarkupMasks() uses first.
const std::vector<MarkupLayer>& MarkupLayersHere();

const char* MarkupLayerName(MarkupLayer layer);

// masks[k] for the k-th block of 64 bytes at `text`, for `blocks` blocks.
void FindMarkupMasks(const char* text, std::size_t blocks, MarkupMasks* masks);

// The same with a given layer, one MarkupLayersHere() lists.
void FindMarkupMasksWith(MarkupLayer layer, const char* text, std::size_t blocks, MarkupMasks* masks);

}  // namespace zorvek_bridge
