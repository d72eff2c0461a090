/*
 * Cuts a message at its line breaks, then has SplitIntoPieces() cut each line to the byte limit.
 * The pieces are cut in a copy with the spans hidden but returned as ranges of the text, so
 * positions in both must agree.
 */
#include "irc_lines.h"

#include <string>

#include "message_pieces.h"

namespace zorvek_bridge {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The spans inside [begin, end), as positions from `begin`.
Spans SpansWithin(const Spans& spans, std::size_t begin, std::size_t end) {
  Spans within;
  for (const Span& span : spans) {
    // A span reaching past the range is clipped: {3, 9} within [5, 8) becomes {0, 3}.
    if (span.end <= begin || span.begin >= end) continue;
    within.push_back({(span.begin > begin ? span.begin : begin) - begin, (span.end < end ? span.end : end) - begin});
  }
  return within;
}

void AddLinesOf(std::string_view hidden, std::size_t begin, std::size_t end, const Spans& spans, std::size_t max_bytes,
                std::vector<TextRange>& lines) {
  const std::string_view line = hidden.substr(begin, end - begin);
  const std::vector<Piece> pieces = SplitIntoPieces(line, SpansWithin(spans, begin, end), max_bytes);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::size_t piece_begin = begin + pieces[i].begin;
    std::size_t piece_end = begin + pieces[i].end;
    // The white space either side of a cut between two pieces.
    if (i + 1 < pieces.size()) {
      while (piece_end > piece_begin && (hidden[piece_end - 1] == ' ' || hidden[piece_end - 1] == '\t')) --piece_end;
    }
    // Only cuts are trimmed: white space that starts or ends the whole line stays.
    if (i > 0) {
      while (piece_begin < piece_end && (hidden[piece_begin] == ' ' || hidden[piece_begin] == '\t')) ++piece_begin;
    }
    // A piece of nothing but blanks beside a cut is empty by now.
    if (piece_begin < piece_end) lines.push_back({piece_begin, piece_end});
  }
}

}  // namespace

std::vector<TextRange> IrcLines(std::string_view text, const Spans& spans, std::size_t max_bytes) {
  if (max_bytes == 0) max_bytes = 1;
  const Spans normalized = NormalizeSpans(spans, text.size());
  const std::string hidden = Hidden(text, normalized);
  std::vector<TextRange> lines;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    // In "a\r\nb" the "\n" is met with end == begin, so the pair adds no empty line.
    if (end > begin) AddLinesOf(hidden, begin, end, normalized, max_bytes, lines);
    // After the last line this is text.size() + 1, which ends the loop.
    begin = end + 1;
  }
  return lines;
}

}  // namespace zorvek_bridge
