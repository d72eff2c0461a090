#include "purple_spans.h"

#include "common_spans.h"

namespace zorvek_purple {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` starts with `prefix`, `prefix` being lower case, in any ASCII case.
bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool EndsTagName(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the next "</a>" starts at or after `from`, in any case, or the end.
std::size_t LinkEnd(std::string_view text, std::size_t from) {
  for (std::size_t p = text.find('<', from); p != std::string_view::npos; p = text.find('<', p + 1)) {
    if (StartsWithAnyCase(text.substr(p), "</a") && p + 3 < text.size() && EndsTagName(text[p + 3])) return p;
  }
  return text.size();
}

}  // namespace

void AddLinkTexts(std::string_view text, zorvek_bridge::Spans& spans) {
  std::size_t p = 0;
  while ((p = text.find('<', p)) != std::string_view::npos) {
    const std::size_t tag_end = text.find('>', p);
    if (tag_end == std::string_view::npos) return;  // the rest is one unclosed tag
    const std::string_view tag = text.substr(p, tag_end + 1 - p);
    p = tag_end + 1;
    if (tag.size() < 3 || AsciiLower(tag[1]) != 'a' || !EndsTagName(tag[2]) || tag[tag.size() - 2] == '/') continue;
    const std::size_t end = LinkEnd(text, p);
    zorvek_bridge::AddSpan(spans, {p, end});
    p = end;
  }
}

zorvek_bridge::Spans PurpleSpans(std::string_view text) {
  zorvek_bridge::Spans spans;
  zorvek_bridge::AddEntities(text, spans);
  zorvek_bridge::AddUrls(text, spans);
  AddLinkTexts(text, spans);
  return zorvek_bridge::Normalized(std::move(spans), text.size());
}

}  // namespace zorvek_purple
