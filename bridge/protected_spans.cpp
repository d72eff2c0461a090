#include "protected_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorvek_bridge {

Spans NormalizeSpans(Spans spans, std::size_t length) {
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

// Entities and single characters are the usual spans: a few stores beat a call.
constexpr std::size_t kShortSpan = 16;

// Copies `count` bytes, at most 16, with two stores of 8 or of 4 bytes that
// overlap as far as they need to, or byte by byte below 4: spans of uneven
// lengths cost no loop whose end is hard to foresee.
template <typename Word>
void CopyByTwoWords(char* to, const char* from, std::size_t count) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    CopyByTwoWords<std::uint64_t>(to, from, count);
  } else if (count >= 4) {
    CopyByTwoWords<std::uint32_t>(to, from, count);
  } else {
    for (std::size_t at = 0; at < count; ++at) to[at] = from[at];
  }
}

// kHiddenByte sixteen times, what short spans are filled from.
constexpr char kHiddenBytes[kShortSpan] = {kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte,
                                           kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte,
                                           kHiddenByte, kHiddenByte, kHiddenByte, kHiddenByte};

}  // namespace

void Hide(char* text, const Spans& spans) {
  for (const Span& span : spans) {
    if (span.end - span.begin <= kShortSpan) {
      CopyShort(text + span.begin, kHiddenBytes, span.end - span.begin);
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
      CopyShort(data + span.begin, original.data() + span.begin, span.end - span.begin);
    } else {
      std::memcpy(data + span.begin, original.data() + span.begin, span.end - span.begin);
    }
  }
}

}  // namespace zorvek_bridge
