#include "irc_lines.h"

#include <string>

#include "message_pieces.h"

namespace zorvek_bridge {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The spans inside [begin, end), as positions from `begin`, for lines that
// come in order: `first` is the first span that may reach into this line or
// a later one, so that every span is passed over once in all (spans never
// overlap, so only one can reach across a line break).
Spans SpansWithin(const Spans& spans, std::size_t& first, std::size_t begin, std::size_t end) {
  while (first < spans.size() && spans[first].end <= begin) ++first;
  Spans within;
  for (std::size_t i = first; i < spans.size() && spans[i].begin < end; ++i) {
    const Span& span = spans[i];
    within.push_back({(span.begin > begin ? span.begin : begin) - begin, (span.end < end ? span.end : end) - begin});
  }
  return within;
}

void AddLinesOf(std::string_view untagged, std::size_t begin, std::size_t end, const Spans& within,
                std::size_t max_bytes, std::vector<TextRange>& lines) {
  const std::string_view line = untagged.substr(begin, end - begin);
  const std::vector<Piece> pieces = SplitIntoPieces(line, within, max_bytes);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::size_t piece_begin = begin + pieces[i].begin;
    std::size_t piece_end = begin + pieces[i].end;
    // The white space either side of a cut between two pieces.
    if (i + 1 < pieces.size()) {
      while (piece_end > piece_begin && (untagged[piece_end - 1] == ' ' || untagged[piece_end - 1] == '\t')) {
        --piece_end;
      }
    }
    if (i > 0) {
      while (piece_begin < piece_end && (untagged[piece_begin] == ' ' || untagged[piece_begin] == '\t')) {
        ++piece_begin;
      }
    }
    if (piece_begin < piece_end) lines.push_back({piece_begin, piece_end});
  }
}

}  // namespace

std::vector<TextRange> IrcLines(std::string_view text, const Spans& spans, std::size_t max_bytes) {
  if (max_bytes == 0) max_bytes = 1;
  const Spans normalized = NormalizeSpans(spans, text.size());
  // IRC has no tags: every '<' and '>' is text, hidden from the cutter's tag
  // rule. Every other byte stays, so that a cut forced inside a long span
  // still sees its UTF-8 characters.
  std::string untagged(text);
  for (char& c : untagged) {
    if (c == '<' || c == '>') c = kHiddenByte;
  }
  std::vector<TextRange> lines;
  std::size_t first_span = 0;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    if (end > begin) {
      AddLinesOf(untagged, begin, end, SpansWithin(normalized, first_span, begin, end), max_bytes, lines);
    }
    begin = end + 1;
  }
  return lines;
}

}  // namespace zorvek_bridge
