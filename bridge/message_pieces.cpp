#include "message_pieces.h"

#include <algorithm>
#include <cstring>

#include "byte_search.h"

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

std::size_t Find(std::string_view text, char c, std::size_t from, std::size_t to) {
  return from >= to ? kNone : FindByte(text, c, from, to);
}

// The last '<' or '>' in [from, to), or kNone.
std::size_t FindLastBracket(std::string_view text, std::size_t from, std::size_t to) {
  return FindLastOfTwo(text, '<', '>', from, to);
}

// Tells, for cuts that never go forward in [start, limit], whether a cut lies
// inside a tag as the module reads the piece from `start`: when the last '<'
// or '>' before it is a '<', or there is none and the piece begins inside a
// tag. The tag state at a cut depends on nothing further back.
class TagStateBehind {
 public:
  TagStateBehind(std::string_view text, std::size_t start, std::size_t limit, bool carried)
      : text_(text), start_(start), carried_(carried), last_(FindLastBracket(text, start, limit)), bracket_(last_) {}

  // Whether a tag is open at `end`, anywhere in [start, limit]: from the last
  // bracket of the piece when it lies before `end`, as in a text with no tag.
  bool OpenAt(std::size_t end) const {
    const std::size_t bracket = last_ != kNone && last_ >= end ? FindLastBracket(text_, start_, end) : last_;
    return bracket == kNone ? carried_ : text_[bracket] == '<';
  }

  // Whether `cut` lies inside a tag. If so, `open` is where the tag opens
  // (`start` for one carried in), and the next cut asked about must lie at or
  // before it.
  bool Inside(std::size_t cut, std::size_t& open) {
    if (bracket_ != kNone && bracket_ >= cut) bracket_ = FindLastBracket(text_, start_, cut);
    if (bracket_ == kNone || text_[bracket_] == '>') {
      return bracket_ == kNone && carried_ ? (open = start_, true) : false;
    }
    // The tag opens at the first '<' after the last '>' before it, and the
    // last bracket before that '<' is that '>'.
    const std::size_t close = FindLastByte(text_, '>', start_, bracket_);
    if (close == kNone && carried_) {
      open = start_;
    } else {
      const std::size_t from = close == kNone ? start_ : close + 1;
      open = FindByte(text_, '<', from, bracket_ + 1);
    }
    bracket_ = close;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t start_;
  bool carried_;
  std::size_t last_;     // the last bracket before `limit`
  std::size_t bracket_;  // the last bracket before the cuts still to come
};

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the piece from `start` ends, at most `limit`; `tags` tells the tag
// state at the cuts looked at.
std::size_t ChooseCut(std::string_view text, const ProtectedBytes& protect, std::size_t start, std::size_t limit,
                      TagStateBehind& tags) {
  const std::size_t half = start + (limit - start) / 2;
  const bool any_protected = protect.Any();
  std::size_t last_allowed = kNone;
  for (std::size_t cut = limit; cut > start; --cut) {
    std::size_t open = kNone;
    if (tags.Inside(cut, open)) {
      // Nothing inside this tag can be cut: go on from before the '<' found,
      // which is the tag's own or one inside it.
      if (open <= start) break;
      cut = open + 1;
      continue;
    }
    // Inside a run of protected bytes: go on from before the run.
    if (any_protected && protect.Has(cut - 1) && protect.Has(cut)) {
      const std::size_t run = protect.RunStart(cut - 1);
      if (run <= start) break;
      cut = run + 1;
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

}  // namespace

std::vector<Piece> SplitIntoPieces(std::string_view text, const ProtectedBytes& protect, std::size_t max_chars) {
  max_chars = std::max<std::size_t>(max_chars, 1);
  std::vector<Piece> pieces;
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
    TagStateBehind tags(text, start, end, carried);
    piece.end = ChooseCut(text, protect, start, end, tags);
    piece.tag_tail_end = std::min(piece.tag_tail_end, piece.end);
    // The next piece begins inside a tag when the cut lies in one: a cut
    // inside a tag is taken only when one tag fills the piece.
    carried = tags.OpenAt(piece.end);
    pieces.push_back(piece);
    start = piece.end;
  }
}

}  // namespace zorvek_bridge
