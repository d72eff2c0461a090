#include "message_pieces.h"

namespace zorvek_purple {

namespace {

// Longest entity the cut keeps away from: "&#x10FFFF;" and the named ones fit.
constexpr std::size_t kLongestEntity = 10;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsEntityNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// Where the piece starting at `start` ends: the best cut in (start, limit].
std::size_t FindCut(std::string_view text, std::size_t start, std::size_t limit) {
  std::size_t best_any = 0;
  std::size_t best_good = 0;
  bool in_tag = false;
  std::size_t entity_start = std::string_view::npos;  // an "&" not yet closed by ";"
  for (std::size_t p = start; p < limit; ++p) {
    const char c = text[p];
    if (in_tag) {
      if (c == '>') in_tag = false;
    } else if (c == '<') {
      in_tag = true;
      entity_start = std::string_view::npos;
    } else if (c == '&') {
      entity_start = p;
    } else if (entity_start != std::string_view::npos &&
               (c == ';' || !IsEntityNameChar(c) || p - entity_start >= kLongestEntity)) {
      entity_start = std::string_view::npos;
    }
    // Is a cut right after position p allowed?
    const std::size_t cut = p + 1;
    const bool in_entity = entity_start != std::string_view::npos && c != ';';
    if (in_tag || in_entity || IsUtf8Continuation(text[cut])) continue;
    best_any = cut;
    if (c == ' ' || c == '\t' || c == '\n' || c == '>' || text[cut] == '<') best_good = cut;
  }
  if (best_good != 0) return best_good;
  if (best_any != 0) return best_any;
  // One tag fills the whole piece: cut it, but not inside a UTF-8 character.
  std::size_t cut = limit;
  while (cut > start + 1 && IsUtf8Continuation(text[cut])) --cut;
  return cut;
}

}  // namespace

std::vector<std::string_view> SplitIntoPieces(std::string_view text, std::size_t max_chars) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (text.size() - start > max_chars) {
    const std::size_t cut = FindCut(text, start, start + max_chars);
    pieces.push_back(text.substr(start, cut - start));
    start = cut;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace zorvek_purple
