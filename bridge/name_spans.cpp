/*
 * Finds names in a message and adds their byte ranges to the caller's spans, leaving the text
 * itself alone. The addressee is matched against known members at the start of the words, while
 * channel names are recognized by their mark anywhere in the text.
 */
#include "name_spans.h"

#include "ascii.h"

namespace zorvek_bridge {

namespace {

// Where the words of `text` begin: past leading tags and white space.
std::size_t WordsStart(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (zorvek_ascii::IsSpace(text[at])) {
      ++at;
    } else if (text[at] == '<') {
      const std::size_t close = text.find('>', at);
      // An unclosed "<" is no complete tag, so the words are taken to begin at it.
      if (close == std::string_view::npos) return at;
      at = close + 1;
    } else {
      break;
    }
  }
  return at;
}

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, pass as
// control bytes and cut the name short.
bool EndsChannelName(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '<' || c == '>' || c == '\x7f';
}

bool IsClosingPunctuation(char c) { return c == '.' || c == '!' || c == '?' || c == ':' || c == ';' || c == ')'; }

}  // namespace

void AddAddressee(std::string_view text, const std::vector<std::string>& members, Spans& spans) {
  const std::size_t start = WordsStart(text);
  const std::string_view words = text.substr(start);
  std::size_t longest = 0;
  for (const std::string& member : members) {
    if (member.empty() || member.size() <= longest || words.size() <= member.size()) continue;
    if (!zorvek_ascii::StartsWithIgnoringCase(words, member)) continue;
    const char mark = words[member.size()];
    if (mark != ':' && mark != ',') continue;
    if (member.size() + 1 < words.size() && !zorvek_ascii::IsSpace(words[member.size() + 1])) continue;
    longest = member.size();
  }
  // In "<b>bob: hi" the span is {3, 6}, without the colon. With no match it is empty, and AddSpan
  // drops it.
  AddSpan(spans, {start, start + longest});
}

void AddChannelNames(std::string_view text, Spans& spans, std::string_view marks) {
  if (marks.empty()) return;
  for (std::size_t at = text.find_first_of(marks); at != std::string_view::npos;
       at = text.find_first_of(marks, at + 1)) {
    // The "&" test keeps a numeric entity such as "&#39;" from passing for a channel.
    if (at > 0 && (zorvek_ascii::IsAlphanumeric(text[at - 1]) || text[at - 1] == '&')) continue;
    std::size_t end = at + 1;
    while (end < text.size() && !EndsChannelName(text[end])) ++end;
    while (end > at + 1 && IsClosingPunctuation(text[end - 1])) --end;
    if (end > at + 1) AddSpan(spans, {at, end});
    // The search resumes at end, just past the name. In "see #chat!" the name runs to 10, is
    // trimmed to 9 and gives {4, 9}; a mark inside a name, as in "#a#b", starts no second span.
    at = end - 1;
  }
}

}  // namespace zorvek_bridge
