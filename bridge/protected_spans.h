// Spans of a message the module must leave alone, and how they are kept
// out of its reach.
//
// The module substitutes every letter outside a tag and keeps every
// character in its place. So the core puts a neutral byte (no letter, not
// "<", ">" or NUL) at each protected position before a hook runs, and puts
// the original bytes back at the same positions afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// `text` with every byte inside `spans` (normalized, within `text`) replaced
// by kHiddenByte.
std::string Hidden(std::string_view text, const Spans& spans);

// The same in place: every byte of `text` inside `spans` becomes kHiddenByte.
void Hide(char* text, const Spans& spans);

// Writes `original`'s bytes inside `spans` back into `translated`, which holds
// `original` translated with its positions moved by `offset`.
void Restore(std::string& translated, std::size_t offset, std::string_view original, const Spans& spans);

// Adds the runs of set bits of `bits`, the bytes of word `word` (byte
// 64 * word + i for bit i), as spans; one that begins where the last span
// ends lengthens it.
void AddRunsOfBits(Spans& spans, std::size_t word, std::uint64_t bits);

// The protected bytes of a text of size() bytes as one bit a byte, 64 a
// word: what a whole message is hidden and restored by. Spans added may
// overlap, touch or reach past the end: their bits merge, clipped to the text.
class ProtectedBytes {
 public:
  explicit ProtectedBytes(std::size_t size) : size_(size), heap_(WordsFor(size) > kInlineWords ? WordsFor(size) : 0) {
    // A copy of zeros: GCC writes it as vector stores, where it gives the
    // array's value-initialisation a `rep stos`, whose start costs more than
    // finding what to keep in a short message.
    static constexpr std::array<std::uint64_t, kInlineWords> kNoBits{};
    std::memcpy(inline_.data(), kNoBits.data(), sizeof inline_);
  }
  ProtectedBytes(std::size_t size, const Spans& spans) : ProtectedBytes(size) { Add(spans); }

  std::size_t size() const { return size_; }
  void Add(Span span);
  void Add(const Spans& spans) {
    for (const Span& span : spans) Add(span);
  }
  // Adds the bytes of word `word` whose bits are set in `bits`, those past the end left out.
  void AddBits(std::size_t word, std::uint64_t bits) {
    if (word >= size_ / 64) {
      if (word > size_ / 64 || size_ % 64 == 0) return;
      bits &= (std::uint64_t{1} << (size_ % 64)) - 1;
    }
    Data()[word] |= bits;
    any_ = any_ || bits != 0;
  }
  // Whether any byte is protected.
  bool Any() const { return any_; }
  bool Has(std::size_t at) const { return ((Data()[at / 64] >> (at % 64)) & 1) != 0; }
  // Where the run of protected bytes that the protected byte `at` lies in begins.
  std::size_t RunStart(std::size_t at) const;
  // The runs as spans, as NormalizeSpans() leaves them.
  Spans ToSpans() const;
  // Word k's bit i: byte 64 * k + i is protected.
  const std::uint64_t* WordData() const { return Data(); }

  friend bool operator==(const ProtectedBytes&, const ProtectedBytes&) = default;

 private:
  // The bits of texts up to 1 KB are kept inline: a usual message costs no allocation.
  static constexpr std::size_t kInlineWords = 16;
  static constexpr std::size_t WordsFor(std::size_t size) { return (size + 63) / 64; }
  const std::uint64_t* Data() const { return heap_.empty() ? inline_.data() : heap_.data(); }
  std::uint64_t* Data() { return heap_.empty() ? inline_.data() : heap_.data(); }

  std::size_t size_;
  std::array<std::uint64_t, kInlineWords> inline_;
  std::vector<std::uint64_t> heap_;
  bool any_ = false;
};

// Every byte of `text` (of bytes.size() bytes) that `bytes` protects becomes kHiddenByte.
void Hide(char* text, const ProtectedBytes& bytes);

// Writes the bytes of `original` that `bytes` protects back into `translated`,
// which holds `original` translated at the same positions.
void Restore(char* translated, std::string_view original, const ProtectedBytes& bytes);

}  // namespace zorvek_bridge
