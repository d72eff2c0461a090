// Which of 64 bytes lie in a tag, from the bits of their '<' and '>': the one
// rule of tags that the translation passes and the bridge's finder both read
// a text by, 64 bytes at a time.
#pragma once

#include <cstdint>

namespace zorvek_tags {

// Which bytes of 64 lie inside a tag, given their '<' and '>' bits and
// whether a tag is open before them. A byte is inside when the last '<' or
// '>' at or before it is a '<'. Adding the '<' bits to the runs between '>'
// bits fills each run from its first '<' up to and including the '>' that
// ends it; a carry out of the top bit means a tag is still open after them.
[[gnu::always_inline]] inline std::uint64_t TagBytes(std::uint64_t opens, std::uint64_t closes, bool& open_at_end) {
  const std::uint64_t between_closes = ~closes;
  const std::uint64_t starts = opens | std::uint64_t{open_at_end};
  std::uint64_t sum = 0;
  open_at_end = __builtin_add_overflow(between_closes, starts, &sum);
  return (sum ^ between_closes) | starts;
}

}  // namespace zorvek_tags
