// Cutting a long message into pieces the module translates whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "protected_spans.h"

namespace zorvek_bridge {

struct Piece {
  std::size_t begin = 0;
  std::size_t end = 0;
  // Bytes [begin, tag_tail_end) continue a tag opened in an earlier piece (up
  // to and including its ">"): the module, seeing the piece alone, would
  // take them for text.
  std::size_t tag_tail_end = 0;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Splits `text` (as the module sees it, protected bytes hidden) into
// consecutive pieces of at most `max_chars` bytes. A cut never lies inside a
// tag (from "<" to the first ">"), a run of `protect`'s bytes (given for a
// text of `text`'s size) or a valid UTF-8 sequence, unless one such thing is
// longer than a piece; invalid UTF-8 never blocks a cut. A cut after white space or next to a tag is taken when
// one lies a little before the last cut allowed.
// Takes time linear in the length of `text`.
std::vector<Piece> SplitIntoPieces(std::string_view text, const ProtectedBytes& protect, std::size_t max_chars);

// The same with the protected bytes given as spans.
inline std::vector<Piece> SplitIntoPieces(std::string_view text, const Spans& spans, std::size_t max_chars) {
  return SplitIntoPieces(text, ProtectedBytes(text.size(), spans), max_chars);
}

}  // namespace zorvek_bridge
