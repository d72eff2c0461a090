#include "common_spans.h"

namespace zorvek_bridge {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsSchemeChar(char c) { return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool EndsUrl(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '<' || c == '>';
}

// The longest entity name taken; longer runs are text.
constexpr std::size_t kLongestEntityName = 32;

// Calls `visit(at)` for each position outside tags, which returns where to
// go on from.
template <typename Visit>
void ForEachOutsideTags(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '<') {
      const std::size_t close = text.find('>', at + 1);
      if (close == std::string_view::npos) return;
      at = close + 1;
    } else {
      at = visit(at);
    }
  }
}

// The length of the entity at `at` ("&" first), or 0.
std::size_t EntityLength(std::string_view text, std::size_t at) {
  std::size_t p = at + 1;
  if (p < text.size() && text[p] == '#') {
    ++p;
    const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
    if (hex) ++p;
    const std::size_t digits = p;
    while (p < text.size() && p - digits < kLongestEntityName && (hex ? IsHexDigit(text[p]) : IsDigit(text[p]))) ++p;
    if (p == digits) return 0;
  } else {
    if (p >= text.size() || !IsLetter(text[p])) return 0;
    const std::size_t name = p;
    while (p < text.size() && p - name < kLongestEntityName && (IsLetter(text[p]) || IsDigit(text[p]))) ++p;
  }
  return p < text.size() && text[p] == ';' ? p + 1 - at : 0;
}

bool StartsWithWww(std::string_view word) {
  return word.size() > 4 && (word[0] | 0x20) == 'w' && (word[1] | 0x20) == 'w' && (word[2] | 0x20) == 'w' &&
         word[3] == '.';
}

}  // namespace

void AddEntities(std::string_view text, Spans& spans) {
  ForEachOutsideTags(text, [&](std::size_t at) {
    if (text[at] != '&') return at + 1;
    const std::size_t length = EntityLength(text, at);
    if (length == 0) return at + 1;
    AddSpan(spans, {at, at + length});
    return at + length;
  });
}

void AddUrls(std::string_view text, Spans& spans) {
  ForEachOutsideTags(text, [&](std::size_t at) {
    if (!IsLetter(text[at]) || (at > 0 && IsSchemeChar(text[at - 1]))) return at + 1;
    std::size_t run = at;
    while (run < text.size() && IsSchemeChar(text[run])) ++run;
    const bool scheme = text.substr(run, 3) == "://";
    if (!scheme && !StartsWithWww(text.substr(at, run - at))) return run;
    std::size_t end = scheme ? run + 3 : run;
    while (end < text.size() && !EndsUrl(text[end])) ++end;
    AddSpan(spans, {at, end});
    return end;
  });
}

}  // namespace zorvek_bridge
