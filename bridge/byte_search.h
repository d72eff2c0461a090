// Finding a byte in a text, fast both when it is near and when it is far,
// looking forward or back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "block_masks.h"

namespace zorvek_bridge {

// The first position of `c` in [from, to) of `text`, or npos. The first
// bytes are looked at by hand, so that markup dense with tags costs no call
// for each; memchr takes over for a long way.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from, std::size_t to) {
  constexpr std::size_t kByHand = 16;
  const std::size_t stop = from + kByHand < to ? from + kByHand : to;
  for (; from < stop; ++from) {
    if (text[from] == c) return from;
  }
  if (from >= to) return std::string_view::npos;
  const void* found = std::memchr(text.data() + from, c, to - from);
  return found == nullptr ? std::string_view::npos : static_cast<const char*>(found) - text.data();
}

inline std::size_t FindByte(std::string_view text, char c, std::size_t from) {
  return FindByte(text, c, from, text.size());
}

namespace detail {

constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The top bit of each byte of the eight in `word` that is `byte`, and no
// other bit: a byte is 0 after the xor exactly when adding 0x7F to its low
// seven bits carries nothing into its top bit and its top bit is clear.
inline std::uint64_t BytesEqualBits(std::uint64_t word, unsigned char byte) {
  const std::uint64_t differences = word ^ (byte * kEachByte);
  const std::uint64_t nonzero = ((differences & 0x7F * kEachByte) + 0x7F * kEachByte) | differences;
  return ~nonzero & 0x80 * kEachByte;
}

// The last position of `c` in [from, to), from `to` back, eight bytes at a
// time (what memrchr does where the C library has it).
inline std::size_t FindLastByteByWords(std::string_view text, char c, std::size_t from, std::size_t to) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  for (; to >= from + kWord; to -= kWord) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + to - kWord, kWord);
    if (const std::uint64_t found = BytesEqualBits(word, static_cast<unsigned char>(c)); found != 0) {
      // The byte at the highest address: the highest bit on a little-endian
      // machine, the lowest on a big-endian one.
      if constexpr (std::endian::native == std::endian::little) {
        return to - kWord + (63 - static_cast<std::size_t>(std::countl_zero(found))) / 8;
      } else {
        return to - kWord + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      }
    }
  }
  while (to > from) {
    if (text[--to] == c) return to;
  }
  return std::string_view::npos;
}

}  // namespace detail

// The last position of `c` in [from, to) of `text`, or npos; near bytes by
// hand, as FindByte does.
inline std::size_t FindLastByte(std::string_view text, char c, std::size_t from, std::size_t to) {
  constexpr std::size_t kByHand = 16;
  const std::size_t stop = to - from > kByHand ? to - kByHand : from;
  while (to > stop) {
    if (text[--to] == c) return to;
  }
  if (to <= from) return std::string_view::npos;
#if defined(__GLIBC__)
  const void* found = memrchr(text.data() + from, c, to - from);
  return found == nullptr ? std::string_view::npos : static_cast<const char*>(found) - text.data();
#else
  return detail::FindLastByteByWords(text, c, from, to);
#endif
}

// The last position of `a` or `b` in [from, to), or npos: one search back
// for both, a block of the processor's widest vectors a step.
inline std::size_t FindLastOfTwo(std::string_view text, char a, char b, std::size_t from, std::size_t to) {
  if (from >= to) return std::string_view::npos;
  const std::size_t found = FindLastOfEither(text.data() + from, to - from, a, b);
  return found == ~std::size_t{0} ? std::string_view::npos : from + found;
}

}  // namespace zorvek_bridge
