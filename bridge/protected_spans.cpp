#include "protected_spans.h"

#include <algorithm>
#include <cstring>

namespace zorvek_bridge {

Spans Normalized(Spans spans, std::size_t length) {
  for (Span& span : spans) {
    span.end = std::min(span.end, length);
    span.begin = std::min(span.begin, span.end);
  }
  std::erase_if(spans, [](const Span& span) { return span.begin == span.end; });
  if (!std::is_sorted(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; })) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  }
  std::size_t kept = 0;
  for (const Span& span : spans) {
    if (kept != 0 && span.begin <= spans[kept - 1].end) {
      spans[kept - 1].end = std::max(spans[kept - 1].end, span.end);
    } else {
      spans[kept++] = span;
    }
  }
  spans.resize(kept);
  return spans;
}

void AddSpan(Spans& spans, Span span) {
  if (span.begin < span.end) spans.push_back(span);
}

std::string Hidden(std::string_view text, const Spans& spans) {
  std::string hidden(text);
  for (const Span& span : spans) std::memset(hidden.data() + span.begin, kHiddenByte, span.end - span.begin);
  return hidden;
}

void Restore(std::string& translated, std::size_t offset, std::string_view original, const Spans& spans) {
  for (const Span& span : spans) {
    std::memcpy(translated.data() + offset + span.begin, original.data() + span.begin, span.end - span.begin);
  }
}

}  // namespace zorvek_bridge
