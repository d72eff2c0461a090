/*
 * Keeps protected bytes from being translated by overwriting them with kHiddenByte, then copying
 * the originals back to the same positions. The positions come in two forms. Spans must pass
 * through NormalizeSpans first, because hiding and restoring by spans checks no bounds;
 * ProtectedBytes is a bitmap that clips and merges as it is filled and is handed to the block mask
 * routines a whole text at a time. Hiding and restoring must use the same set, or kHiddenByte
 * stays in the result.
 */
#include "protected_spans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "block_masks.h"

namespace zorvek_bridge {

Spans NormalizeSpans(Spans spans, std::size_t length) {
  for (Span& span : spans) {
    // The end is clipped before the begin, so a reversed span or one past the text becomes empty
    // and is erased below. With length 10, {5, 30} becomes {5, 10} and {12, 20} becomes {10, 10}.
    span.end = std::min(span.end, length);
    span.begin = std::min(span.begin, span.end);
  }
  std::erase_if(spans, [](const Span& span) { return span.begin == span.end; });
  if (!std::is_sorted(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; })) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  }
  // Merges in place: kept never passes the span being read, so a write cannot overwrite one still
  // to come. {0, 3}, {3, 5}, {7, 9} become {0, 5}, {7, 9}.
  std::size_t kept = 0;
  for (const Span& span : spans) {
    if (kept != 0 && span.begin <= spans[kept - 1].end) {
      // The maximum matters when the later span lies wholly inside the earlier one.
      spans[kept - 1].end = std::max(spans[kept - 1].end, span.end);
    } else {
      spans[kept++] = span;
    }
  }
  spans.resize(kept);
  return spans;
}

namespace {

// Entities and single characters are the usual spans: a few stores beat a call.
constexpr std::size_t kShortSpan = 16;

// Copies `count` bytes, at most 16, with two stores of 8 or of 4 bytes that
// overlap as far as they need to, or byte by byte below 4: spans of uneven
// lengths cost no loop whose end is hard to foresee.
template <typename Word>
void CopyByTwoWords(char* to, const char* from, std::size_t count) {
  // Needs a count from one word to two. For 11 bytes and 8-byte words, the head covers bytes 0 to
  // 7 and the tail 3 to 10.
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
  // Spans count from the start of the original, so the offset is applied to the destination alone.
  char* const data = translated.data() + offset;
  for (const Span& span : spans) {
    if (span.end - span.begin <= kShortSpan) {
      CopyShort(data + span.begin, original.data() + span.begin, span.end - span.begin);
    } else {
      std::memcpy(data + span.begin, original.data() + span.begin, span.end - span.begin);
    }
  }
}

void ProtectedBytes::Add(Span span) {
  const std::size_t end = std::min(span.end, size_);
  // Also keeps end - 1 below from wrapping round when end is 0.
  if (span.begin >= end) return;
  any_ = true;
  const std::size_t first = span.begin / 64;
  const std::size_t last = (end - 1) / 64;
  // Head has the bits from begin up, tail those up to byte end - 1. For {60, 70}, head sets bits
  // 60 to 63 of word 0 and tail bits 0 to 5 of word 1.
  const std::uint64_t head = ~std::uint64_t{0} << (span.begin % 64);
  const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (end - 1) % 64);
  if (first == last) {
    Data()[first] |= head & tail;
    return;
  }
  std::uint64_t* const words = Data();
  words[first] |= head;
  std::fill(words + first + 1, words + last, ~std::uint64_t{0});
  words[last] |= tail;
}

std::size_t ProtectedBytes::RunStart(std::size_t at) const {
  std::size_t k = at / 64;
  const std::uint64_t* const words = Data();
  // Marks the unprotected bytes below `at`; the run begins just after the highest of them. With
  // bytes 5 to 9 protected and `at` 8, bits 0 to 4 are free, 59 zeros lead, and the result is 5.
  std::uint64_t free_below = ~words[k] & ((std::uint64_t{1} << (at % 64)) - 1);
  while (free_below == 0) {
    if (k == 0) return 0;
    free_below = ~words[--k];
  }
  return k * 64 + static_cast<std::size_t>(64 - std::countl_zero(free_below));
}

void AddRunsOfBits(Spans& spans, std::size_t word, std::uint64_t bits) {
  while (bits != 0) {
    const int first = std::countr_zero(bits);
    const int run = std::countr_one(bits >> first);
    const std::size_t begin = word * 64 + static_cast<std::size_t>(first);
    // Joins a run that crosses a word border, which works only when words are passed in ascending
    // order, as ToSpans does.
    if (!spans.empty() && spans.back().end == begin) {
      spans.back().end += static_cast<std::size_t>(run);
    } else {
      spans.push_back({begin, begin + static_cast<std::size_t>(run)});
    }
    // A run that reaches bit 63 is the last one; shifting by 64 would be undefined.
    bits = first + run == 64 ? 0 : bits & (~std::uint64_t{0} << (first + run));
  }
}

Spans ProtectedBytes::ToSpans() const {
  Spans spans;
  for (std::size_t k = 0; k < WordsFor(size_); ++k) AddRunsOfBits(spans, k, Data()[k]);
  return spans;
}

void Hide(char* text, const ProtectedBytes& bytes) {
  if (bytes.Any()) FillByMasks(text, bytes.size(), bytes.WordData(), kHiddenByte);
}

void Restore(char* translated, std::string_view original, const ProtectedBytes& bytes) {
  if (bytes.Any()) CopyByMasks(translated, original.data(), bytes.size(), bytes.WordData());
}

}  // namespace zorvek_bridge
