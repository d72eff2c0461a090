#include "irc_names.h"

#include "ascii.h"

namespace zorvek_hexchat {

namespace {

// Bytes that may belong to a nick or a word: a match next to one is inside a longer one.
bool IsWordByte(char c) {
  return zorvek_ascii::IsAlphanumeric(c) || c == '_' || c == '-' || c == '[' || c == ']' || c == '\\' || c == '`' ||
         c == '^' || c == '{' || c == '}' || c == '|' || (static_cast<unsigned char>(c) >= 0x80);
}

}  // namespace

bool MatchesMask(std::string_view mask, std::string_view address) {
  // Greedy with one step back to the last "*": linear enough for masks.
  std::size_t m = 0;
  std::size_t a = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (a < address.size()) {
    if (m < mask.size() && (mask[m] == '?' || zorvek_ascii::ToLower(mask[m]) == zorvek_ascii::ToLower(address[a]))) {
      ++m;
      ++a;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = a;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      a = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool HoldsWord(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (!zorvek_ascii::EqualsIgnoringCase(text.substr(at, word.size()), word)) continue;
    const bool starts = at == 0 || !IsWordByte(text[at - 1]);
    const bool ends = at + word.size() == text.size() || !IsWordByte(text[at + word.size()]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace zorvek_hexchat
