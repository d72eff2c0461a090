#include "common_spans.h"

#include "ascii.h"
#include "byte_masks.h"
#include "byte_search.h"

namespace zorvek_bridge {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

using zorvek_ascii::IsDigit;
using zorvek_ascii::IsHexDigit;
using zorvek_ascii::IsLetter;

bool IsSchemeChar(char c) { return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool EndsUrl(char c) { return zorvek_ascii::IsSpace(c) || c == '<' || c == '>'; }

// The longest entity name taken; longer runs are text.
constexpr std::size_t kLongestEntityName = 32;

// Each position of `c` in `text`; `visit` returns where to go on from.
template <typename Visit>
void ForEach(std::string_view text, char c, Visit visit) {
  for (std::size_t at = FindByte(text, c, 0); at != kNone; at = FindByte(text, c, visit(at))) {
  }
}

// Tells, for positions that never go back, whether one lies inside a tag:
// after its "<", up to and including its ">" (or the end, for an unclosed one).
class TagCursor {
 public:
  explicit TagCursor(std::string_view text) : text_(text) {}

  bool Inside(std::size_t at) {
    while (next_ != kNone && next_ <= at) {
      open_ = FindByte(text_, '<', next_);
      close_ = open_ == kNone ? kNone : FindByte(text_, '>', open_ + 1);
      if (open_ != kNone && close_ == kNone) close_ = text_.size();
      next_ = close_ == kNone ? kNone : close_ + 1;
    }
    return open_ != kNone && open_ < at && at <= close_;
  }

 private:
  std::string_view text_;
  std::size_t open_ = kNone;  // the tag last found, from its "<" to its ">"
  std::size_t close_ = kNone;
  std::size_t next_ = 0;  // where the next tag is looked for
};

// Where the entity that ends with the ";" at `semicolon` begins, or kNone.
// Looking from the ";" back, a run of "&" or of letters costs nothing.
std::size_t EntityStart(std::string_view text, std::size_t semicolon) {
  std::size_t name = semicolon;
  while (name > 0 && semicolon - name <= kLongestEntityName && (IsLetter(text[name - 1]) || IsDigit(text[name - 1]))) {
    --name;
  }
  const std::size_t length = semicolon - name;
  if (length == 0 || length > kLongestEntityName + 1 || name == 0) return kNone;
  if (text[name - 1] == '&') return length <= kLongestEntityName && IsLetter(text[name]) ? name - 1 : kNone;
  if (text[name - 1] != '#' || name < 2 || text[name - 2] != '&') return kNone;
  const bool hex = text[name] == 'x' || text[name] == 'X';
  const std::size_t digits = hex ? name + 1 : name;
  if (digits == semicolon || semicolon - digits > kLongestEntityName) return kNone;
  for (std::size_t at = digits; at < semicolon; ++at) {
    if (!(hex ? IsHexDigit(text[at]) : IsDigit(text[at]))) return kNone;
  }
  return name - 2;
}

bool IsW(char c) { return c == 'w' || c == 'W'; }

std::size_t UrlEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && !EndsUrl(text[from])) ++from;
  return from;
}

}  // namespace

void AddEntities(std::string_view text, Spans& spans) {
  TagCursor tags(text);
  ForEach(text, ';', [&](std::size_t semicolon) {
    const std::size_t start = EntityStart(text, semicolon);
    if (start != kNone && !tags.Inside(start)) AddSpan(spans, {start, semicolon + 1});
    return semicolon + 1;
  });
}

void AddUrls(std::string_view text, Spans& spans) {
  // "scheme://": the scheme is the run of scheme characters before the
  // colon, from its first letter, never reaching back into the address before.
  TagCursor scheme_tags(text);
  std::size_t taken = 0;  // where the last address ended
  ForEach(text, ':', [&](std::size_t colon) {
    if (text.substr(colon + 1, 2) != "//") return colon + 1;
    std::size_t start = colon;
    while (start > taken && IsSchemeChar(text[start - 1])) --start;
    while (start < colon && !IsLetter(text[start])) ++start;
    if (start == colon || scheme_tags.Inside(start)) return colon + 1;
    taken = UrlEnd(text, colon + 3);
    AddSpan(spans, {start, taken});
    return taken;
  });
  // "www." at the start of a word, in any case.
  TagCursor www_tags(text);
  ForEach(text, '.', [&](std::size_t dot) {
    if (dot < 3 || !IsW(text[dot - 3]) || !IsW(text[dot - 2]) || !IsW(text[dot - 1])) return dot + 1;
    const std::size_t start = dot - 3;
    if ((start > 0 && IsSchemeChar(text[start - 1])) || dot + 1 >= text.size() || EndsUrl(text[dot + 1]) ||
        www_tags.Inside(start)) {
      return dot + 1;
    }
    const std::size_t end = UrlEnd(text, dot + 1);
    AddSpan(spans, {start, end});
    return end;
  });
}

void AddEntitiesAndUrls(std::string_view text, Spans& spans) {
  // The three searches of the two functions above, each going on from where
  // it would look next, over one walk through the bytes they look for. No
  // "<" or ">" lies between the start of an entity or an address and the
  // byte it is found from, so the tag state there is the walk's own.
  bool in_tag = false;
  std::size_t taken = 0;     // where the last "scheme://" address ended, and the next ":" is looked for
  std::size_t next_www = 0;  // where the next "." is looked for
  ForEachByteOf<'<', '>', ';', ':', '.'>(text, [&](std::size_t at) {
    switch (text[at]) {
      case '<':
        in_tag = true;
        break;
      case '>':
        in_tag = false;
        break;
      case ';':
        if (const std::size_t start = EntityStart(text, at); start != kNone && !in_tag) {
          AddSpan(spans, {start, at + 1});
        }
        break;
      case ':': {
        if (at < taken || text.substr(at + 1, 2) != "//") break;
        std::size_t start = at;
        while (start > taken && IsSchemeChar(text[start - 1])) --start;
        while (start < at && !IsLetter(text[start])) ++start;
        if (start == at || in_tag) break;
        taken = UrlEnd(text, at + 3);
        AddSpan(spans, {start, taken});
        break;
      }
      default: {  // '.'
        if (at < next_www || at < 3 || !IsW(text[at - 3]) || !IsW(text[at - 2]) || !IsW(text[at - 1])) break;
        const std::size_t start = at - 3;
        if ((start > 0 && IsSchemeChar(text[start - 1])) || at + 1 >= text.size() || EndsUrl(text[at + 1]) || in_tag) {
          break;
        }
        next_www = UrlEnd(text, at + 1);
        AddSpan(spans, {start, next_www});
        break;
      }
    }
  });
}

}  // namespace zorvek_bridge
