// Spans of a message the module must leave alone, and how they are kept
// out of its reach.
//
// The module substitutes every letter outside a tag and keeps every
// character in its place. So the core puts a neutral byte (no letter, not
// "<", ">" or NUL) at each protected position before a hook runs, and puts
// the original bytes back at the same positions afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek_bridge {

// Bytes [begin, end) of a message.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const Span&, const Span&) = default;
};
using Spans = std::vector<Span>;

// What stands in for a protected byte while the module runs.
inline constexpr char kHiddenByte = '\x1A';

// `spans` sorted, empty ones dropped, overlapping or touching ones merged and
// every one clipped to a text of `length` bytes.
Spans NormalizeSpans(Spans spans, std::size_t length);

// Adds `span` to `spans` unless it is empty; spans may come in any order
// and overlap, since the core normalizes them before use.
inline void AddSpan(Spans& spans, Span span) {
  if (span.begin < span.end) spans.push_back(span);
}

// Whether `spans` are as NormalizeSpans() leaves them for a text of `length` bytes.
bool IsNormalized(const Spans& spans, std::size_t length);

// `text` with every byte inside `spans` (normalized, within `text`) replaced
// by kHiddenByte.
std::string Hidden(std::string_view text, const Spans& spans);

// The same in place: every byte of `text` inside `spans` becomes kHiddenByte.
void Hide(char* text, const Spans& spans);

// Writes `original`'s bytes inside `spans` back into `translated`, which holds
// `original` translated with its positions moved by `offset`.
void Restore(std::string& translated, std::size_t offset, std::string_view original, const Spans& spans);

}  // namespace zorvek_bridge
