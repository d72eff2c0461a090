// Finding a byte in a text, fast both when it is near and when it is far.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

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

}  // namespace zorvek_bridge
