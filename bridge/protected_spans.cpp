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

bool IsNormalized(const Spans& spans, std::size_t length) {
  std::size_t previous_end = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    if (span.begin >= span.end || span.end > length || (i != 0 && span.begin <= previous_end)) return false;
    previous_end = span.end;
  }
  return true;
}

namespace {

// Entities and single characters are the usual spans: a loop beats a call.
constexpr std::size_t kShortSpan = 16;

}  // namespace

void Hide(char* text, const Spans& spans) {
  for (const Span& span : spans) {
    if (span.end - span.begin <= kShortSpan) {
      for (std::size_t at = span.begin; at < span.end; ++at) text[at] = kHiddenByte;
    } else {
      std::memset(text + span.begin, kHiddenByte, span.end - span.begin);
    }
  }
}

std::string Hidden(std::string_view text, const Spans& spans) {
  std::string hidden(text);
  Hide(hidden.data(), spans);
  return hidden;
}

void Restore(std::string& translated, std::size_t offset, std::string_view original, const Spans& spans) {
  char* const data = translated.data() + offset;
  for (const Span& span : spans) {
    if (span.end - span.begin <= kShortSpan) {
      for (std::size_t at = span.begin; at < span.end; ++at) data[at] = original[at];
    } else {
      std::memcpy(data + span.begin, original.data() + span.begin, span.end - span.begin);
    }
  }
}

}  // namespace zorvek_bridge
