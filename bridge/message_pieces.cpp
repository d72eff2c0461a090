#include "message_pieces.h"

#include "byte_search.h"

#include <algorithm>
#include <cstring>

namespace zorvek_bridge {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// How far back from the last cut allowed a better one is looked for.
constexpr std::size_t kGoodCutReach = 256;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// How many continuation bytes the lead byte `c` asks for; 0 when it leads nothing.
std::size_t ContinuationsAfter(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF4) return 3;
  return 0;
}

// Whether `at` lies inside a well-formed UTF-8 sequence, after its lead byte.
bool InsideUtf8(std::string_view text, std::size_t at) {
  if (at >= text.size() || !IsContinuation(text[at])) return false;
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const auto c = static_cast<unsigned char>(text[at - back]);
    if (IsContinuation(c)) continue;
    const std::size_t wanted = ContinuationsAfter(c);
    if (wanted < back || at - back + wanted >= text.size()) return false;
    for (std::size_t i = 1; i <= wanted; ++i) {
      if (!IsContinuation(text[at - back + i])) return false;
    }
    return true;
  }
  return false;
}

// The tags of [from, to) as the module reads them: where each opens and closes.
struct Tag {
  std::size_t open;   // the "<", or `from` for a tag carried in from before
  std::size_t close;  // the ">", or kNone when it closes at or after `to`
};

std::size_t Find(std::string_view text, char c, std::size_t from, std::size_t to) {
  return from >= to ? kNone : FindByte(text, c, from, to);
}

void FindTags(std::string_view text, std::size_t from, std::size_t to, bool carried, std::vector<Tag>& tags) {
  tags.clear();
  std::size_t at = from;
  if (carried) {
    const std::size_t close = Find(text, '>', at, to);
    tags.push_back({from, close});
    if (close == kNone) return;
    at = close + 1;
  }
  while (true) {
    const std::size_t open = Find(text, '<', at, to);
    if (open == kNone) return;
    const std::size_t close = Find(text, '>', open + 1, to);
    tags.push_back({open, close});
    if (close == kNone) return;
    at = close + 1;
  }
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the piece from `start` ends, at most `limit`; `tags` are those of [start, limit).
std::size_t ChooseCut(std::string_view text, const Spans& spans, std::size_t start, std::size_t limit,
                      const std::vector<Tag>& tags) {
  const std::size_t half = start + (limit - start) / 2;
  // Walking back from the limit, with the tag and the span at or before each cut.
  auto tag = tags.rbegin();
  auto span =
      std::upper_bound(spans.begin(), spans.end(), limit, [](std::size_t at, const Span& s) { return at < s.begin; });
  std::size_t last_allowed = kNone;
  for (std::size_t cut = limit; cut > start; --cut) {
    while (tag != tags.rend() && tag->open >= cut) ++tag;
    while (span != spans.begin() && std::prev(span)->begin >= cut) --span;
    const bool in_tag = tag != tags.rend() && (tag->close == kNone || cut <= tag->close);
    const bool in_span = span != spans.begin() && cut < std::prev(span)->end;
    if (in_tag) {
      // Nothing inside this tag can be cut: go on from before it.
      if (tag->open <= start) break;
      cut = tag->open + 1;
      continue;
    }
    if (in_span) {
      if (std::prev(span)->begin <= start) break;
      cut = std::prev(span)->begin + 1;
      continue;
    }
    if (InsideUtf8(text, cut)) continue;
    if (IsWhiteSpace(text[cut - 1]) || text[cut - 1] == '>' || text[cut] == '<') return cut;
    if (last_allowed == kNone) last_allowed = cut;
    if (last_allowed - cut >= kGoodCutReach || cut <= half) return last_allowed;
  }
  if (last_allowed != kNone) return last_allowed;
  // One tag or span fills the piece: cut it, but not inside a UTF-8 character.
  std::size_t cut = limit;
  while (cut > start + 1 && InsideUtf8(text, cut)) --cut;
  return cut;
}

// Whether [cut - 1] still lies in an open tag, by the tags of the piece before.
bool InTagAt(const std::vector<Tag>& tags, std::size_t cut) {
  for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
    if (tag->open < cut) return tag->close == kNone || cut <= tag->close;
  }
  return false;
}

}  // namespace

std::vector<Piece> SplitIntoPieces(std::string_view text, const Spans& spans, std::size_t max_chars) {
  max_chars = std::max<std::size_t>(max_chars, 1);
  std::vector<Piece> pieces;
  std::vector<Tag> tags;
  std::size_t start = 0;
  bool carried = false;  // the piece from `start` begins inside a tag
  while (true) {
    const std::size_t end = text.size() - start > max_chars ? start + max_chars : text.size();
    Piece piece{start, end, start};
    if (carried) {
      const std::size_t close = Find(text, '>', start, end);
      piece.tag_tail_end = close == kNone ? end : close + 1;
    }
    if (end == text.size()) {
      pieces.push_back(piece);
      return pieces;
    }
    FindTags(text, start, end, carried, tags);
    piece.end = ChooseCut(text, spans, start, end, tags);
    piece.tag_tail_end = std::min(piece.tag_tail_end, piece.end);
    carried = InTagAt(tags, piece.end);
    pieces.push_back(piece);
    start = piece.end;
  }
}

}  // namespace zorvek_bridge
