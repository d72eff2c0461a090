#include "common_spans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "ascii.h"
#include "block_masks.h"
#include "byte_search.h"

namespace zorvek_bridge {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

using zorvek_ascii::IsDigit;
using zorvek_ascii::IsHexDigit;
using zorvek_ascii::IsLetter;

bool IsSchemeChar(char c) { return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool EndsUrl(char c) { return zorvek_ascii::IsSpace(c) || c == '<' || c == '>'; }

// The longest entity name taken; longer runs are text.
constexpr std::size_t kLongestEntityName = 32;

// Each position of `c` in `text`; `visit` returns where to go on from.
template <typename Visit>
void ForEach(std::string_view text, char c, Visit visit) {
  for (std::size_t at = FindByte(text, c, 0); at != kNone; at = FindByte(text, c, visit(at))) {
  }
}

// Tells, for positions that never go back, whether one lies inside a tag:
// after its "<", up to and including its ">" (or the end, for an unclosed one).
class TagCursor {
 public:
  explicit TagCursor(std::string_view text) : text_(text) {}

  bool Inside(std::size_t at) {
    while (next_ != kNone && next_ <= at) {
      open_ = FindByte(text_, '<', next_);
      close_ = open_ == kNone ? kNone : FindByte(text_, '>', open_ + 1);
      if (open_ != kNone && close_ == kNone) close_ = text_.size();
      next_ = close_ == kNone ? kNone : close_ + 1;
    }
    return open_ != kNone && open_ < at && at <= close_;
  }

 private:
  std::string_view text_;
  std::size_t open_ = kNone;  // the tag last found, from its "<" to its ">"
  std::size_t close_ = kNone;
  std::size_t next_ = 0;  // where the next tag is looked for
};

// Where the entity that ends with the ";" at `semicolon` begins, or kNone.
// Looking from the ";" back, a run of "&" or of letters costs nothing.
std::size_t EntityStart(std::string_view text, std::size_t semicolon) {
  std::size_t name = semicolon;
  while (name > 0 && semicolon - name <= kLongestEntityName && (IsLetter(text[name - 1]) || IsDigit(text[name - 1]))) {
    --name;
  }
  const std::size_t length = semicolon - name;
  if (length == 0 || length > kLongestEntityName + 1 || name == 0) return kNone;
  if (text[name - 1] == '&') return length <= kLongestEntityName && IsLetter(text[name]) ? name - 1 : kNone;
  if (text[name - 1] != '#' || name < 2 || text[name - 2] != '&') return kNone;
  const bool hex = text[name] == 'x' || text[name] == 'X';
  const std::size_t digits = hex ? name + 1 : name;
  if (digits == semicolon || semicolon - digits > kLongestEntityName) return kNone;
  for (std::size_t at = digits; at < semicolon; ++at) {
    if (!(hex ? IsHexDigit(text[at]) : IsDigit(text[at]))) return kNone;
  }
  return name - 2;
}

bool IsW(char c) { return c == 'w' || c == 'W'; }

// Bit i: a tag is open after byte i, from its "<" up to, not including, its
// ">" (the first after it). `open`: one is open before byte 0. Adding 1 at
// each "<" to the bits that are no ">" carries through the tag and stops at
// its ">"; a "<" inside a tag stops nothing.
std::uint64_t TagOpenAfter(std::uint64_t opens, std::uint64_t closes, bool open) {
  const std::uint64_t not_closes = ~closes;
  const std::uint64_t starts = opens | std::uint64_t{open};
  const std::uint64_t tags = ((not_closes + starts) ^ not_closes) | starts;  // each from "<" through ">"
  return tags & not_closes;
}

// Blocks whose masks are found in one call.
constexpr std::size_t kBlocksAtOnce = 64;

// The masks of the blocks of `text` from `base`, found by `find`: of at most
// kBlocksAtOnce, whose number it returns, and only from the block `from` on.
// A last block shorter than 64 bytes is read from a copy padded with NULs,
// which are none of the bytes masked.
template <typename Masks>
std::size_t FindMasks(void (*find)(const char*, std::size_t, Masks*), std::string_view text, std::size_t base,
                      Masks* masks, std::size_t from = 0) {
  const std::size_t rest = text.size() - base;
  const std::size_t blocks = std::min((rest + kMaskBlock - 1) / kMaskBlock, kBlocksAtOnce);
  const std::size_t whole = std::min(blocks, rest / kMaskBlock);
  if (from < whole) find(text.data() + base + from * kMaskBlock, whole - from, masks + from);
  if (whole < blocks) {
    char last[kMaskBlock] = {};
    std::memcpy(last, text.data() + base + whole * kMaskBlock, rest % kMaskBlock);
    find(last, 1, masks + whole);
  }
  return blocks;
}

// One 128-bit value as two words, for the look ahead over two blocks.
struct TwoWords {
  std::uint64_t low;
  std::uint64_t high;
  TwoWords operator&(TwoWords other) const { return {low & other.low, high & other.high}; }
  TwoWords operator|(TwoWords other) const { return {low | other.low, high | other.high}; }
  template <int kShift>
  TwoWords ShiftedDown() const {
    return {low >> kShift | high << (64 - kShift), high >> kShift};
  }
};

// One step of a look ahead over runs: `reaching` and `spanned` for a reach
// twice as long.
template <int kShift>
void DoubleReach(TwoWords& reaching, TwoWords& spanned) {
  reaching = reaching | (spanned & reaching.ShiftedDown<kShift>());
  spanned = spanned & spanned.ShiftedDown<kShift>();
}

// Adds `a`, `b` and `carry`, leaving the carry out in `carry`.
std::uint64_t AddWithCarry(std::uint64_t a, std::uint64_t b, std::uint64_t& carry) {
#if defined(__x86_64__)
  unsigned long long total = 0;
  carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &total);
  return total;
#else
  const std::uint64_t sum = a + b;
  const std::uint64_t total = sum + carry;
  carry = static_cast<std::uint64_t>(sum < a) | static_cast<std::uint64_t>(total < sum);
  return total;
#endif
}

// Character entities, "&name;", "&#123;" and "&#x1F;", found from masks
// by bit arithmetic alone, 64 bytes a step, with no step for each entity.
// Blocks come in text order; a block's bits are known once the block after
// it is seen, since a name begun in it may end in the next.
//   forward  A name is a run of its form's characters begun by the byte
//            after "&", "&#" or "&#x". Adding each start bit to the bits of
//            its form's characters carries it through the run to the byte
//            after it, and the carry goes on from block to block.
//   back     A start counts when its run ends at a ";" at most
//            kLongestEntityName bytes on: a look ahead over the runs, by
//            spans doubling up to 32 (a prefix of ORs, the other way).
//            Where every run of two blocks ends at a ";" and none is that
//            long, as in most text dense with entities, every start counts
//            and the look ahead is left out.
//   forward  The runs that count are filled again by adding their starts,
//            and their "&", "#" and "x" added before them.
class EntityBits {
 public:
  // Whether anything from the blocks given may still reach the next one.
  bool Pending() const {
    // Nothing goes on after Flush() until the next Add().
    return waiting_ && (last_.starts | carries_[0] | carries_[1] | carries_[2] | fill_carry_ |
                        ((leads_[0] | leads_[1] | leads_[2]) >> 63)) != 0;
  }

  // The block of 64 bytes at `block`, just after the one given before unless
  // Flush() came between: `ampersands` (those outside tags), `semicolons`
  // and its names' masks. `emit(word, bits)` gets protected bits of words
  // of 64 bytes: of the block given before and of the one before that.
  template <typename Emit>
  void Add(std::size_t block, std::uint64_t ampersands, std::uint64_t semicolons, const NameMasks& names, Emit emit) {
    const std::uint64_t after_ampersand = ampersands << 1 | leads_[0] >> 63;
    const std::uint64_t ampersand_hash = after_ampersand & names.hashes;
    const std::uint64_t after_hash = ampersand_hash << 1 | leads_[1] >> 63;
    const std::uint64_t ampersand_hash_x = after_hash & names.xs;
    const std::uint64_t after_x = ampersand_hash_x << 1 | leads_[2] >> 63;
    leads_[0] = ampersands;
    leads_[1] = ampersand_hash;
    leads_[2] = ampersand_hash_x;
    const std::uint64_t alphanumerics = names.letters | names.digits;
    const std::uint64_t hex_digits = names.digits | names.hex_letters;
    const std::uint64_t chars[3] = {alphanumerics, names.digits, hex_digits};
    const std::uint64_t starts[3] = {after_ampersand & names.letters, after_hash & names.digits, after_x & hex_digits};
    // Where a sum differs from its form's characters, a 1 is a byte just
    // after a run and a 0 a byte of one.
    std::uint64_t runs = 0;
    std::uint64_t ends = 0;
    for (int form = 0; form < 3; ++form) {
      const std::uint64_t sum = AddWithCarry(chars[form], starts[form], carries_[form]);
      const std::uint64_t changed = sum ^ chars[form];
      runs |= changed & chars[form];
      ends |= changed & sum;
    }
    const Block next{runs,
                     ends & semicolons,
                     ((ends & ~semicolons) | SixteensOfRuns(runs)) == 0,
                     starts[0] | starts[1] | starts[2],
                     starts[1] | starts[2],
                     starts[2],
                     block};
    if (waiting_) Finish(next, emit);
    waiting_ = true;
    last_ = next;
  }

  // The block given last is finished as if the next one held nothing, and
  // nothing goes on from it.
  template <typename Emit>
  void Flush(Emit emit) {
    // Only Add() leaves anything to go on.
    if (!waiting_) return;
    Finish(Block{0, 0, false, 0, 0, 0, last_.at + kMaskBlock}, emit);
    waiting_ = false;
    carries_[0] = carries_[1] = carries_[2] = leads_[0] = leads_[1] = leads_[2] = fill_carry_ = 0;
  }

 private:
  struct Block {
    std::uint64_t runs;         // bytes of names begun, of any form
    std::uint64_t ends;         // ";" just after such a name
    bool plain;                 // every name ends at a ";", none is long; false when not known
    std::uint64_t starts;       // first bytes of names
    std::uint64_t numbered;     // those after "&#" or "&#x"
    std::uint64_t hexadecimal;  // those after "&#x"
    std::size_t at;
  };

  // Not 0 when some 16 bytes on a 16-byte boundary are all of runs: without
  // them no run is as long as 31 bytes.
  static std::uint64_t SixteensOfRuns(std::uint64_t runs) {
    const std::uint64_t gaps = ~runs;  // a 16-bit lane of 0 is 16 bytes of runs
    return (gaps - 0x0001000100010001) & ~gaps & 0x8000800080008000;
  }

  // Whether every start of the block given last counts, as told without the
  // look ahead: each run of it and of `next` ends at a ";", and none is long.
  bool AllCount(const Block& next) const { return last_.plain && next.plain; }

  // Bit i of the block given last: the run goes on from byte i to a ";"
  // within 1, 2, 4 ... 32 bytes, those of `next` after it.
  std::uint64_t Reaching(const Block& next) const {
    const TwoWords runs{last_.runs, next.runs};
    TwoWords reaching = runs & TwoWords{last_.ends, next.ends}.ShiftedDown<1>();
    TwoWords spanned = runs;  // bit i: the run goes on over the next 1, 2, 4 ... 16 bytes
    // Written out, so that every shift is by a constant.
    DoubleReach<1>(reaching, spanned);
    DoubleReach<2>(reaching, spanned);
    DoubleReach<4>(reaching, spanned);
    DoubleReach<8>(reaching, spanned);
    DoubleReach<16>(reaching, spanned);
    return reaching.low;
  }

  template <typename Emit>
  void Finish(const Block& next, Emit emit) {
    const std::uint64_t counted = last_.starts & (AllCount(next) ? ~std::uint64_t{0} : Reaching(next));
    const std::uint64_t names = AddWithCarry(last_.runs, counted, fill_carry_) ^ last_.runs;
    const std::uint64_t numbered = counted & last_.numbered;
    const std::uint64_t hexadecimal = counted & last_.hexadecimal;
    const std::size_t word = last_.at / kMaskBlock;
    emit(word, names | counted >> 1 | numbered >> 2 | hexadecimal >> 3);
    // The "&", "#" and "x" of names begun at the block's first bytes.
    if ((counted & 7) != 0) {
      if (const std::uint64_t before = counted << 63 | numbered << 62 | hexadecimal << 61; before != 0) {
        emit(word - 1, before);
      }
    }
  }

  std::uint64_t carries_[3] = {0, 0, 0};
  // The "&", the "#" of "&#" and the "x" of "&#x" of the block before: its top
  // bits go on into this one.
  std::uint64_t leads_[3] = {0, 0, 0};
  std::uint64_t fill_carry_ = 0;  // a name that counts goes on into the next block
  bool waiting_ = false;          // last_ is given and not finished
  Block last_{};
};

std::size_t UrlEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && !EndsUrl(text[from])) ++from;
  return from;
}

}  // namespace

void AddEntities(std::string_view text, Spans& spans) {
  TagCursor tags(text);
  ForEach(text, ';', [&](std::size_t semicolon) {
    const std::size_t start = EntityStart(text, semicolon);
    if (start != kNone && !tags.Inside(start)) AddSpan(spans, {start, semicolon + 1});
    return semicolon + 1;
  });
}

void AddUrls(std::string_view text, Spans& spans) {
  // "scheme://": the scheme is the run of scheme characters before the
  // colon, from its first letter, never reaching back into the address before.
  TagCursor scheme_tags(text);
  std::size_t taken = 0;  // where the last address ended
  ForEach(text, ':', [&](std::size_t colon) {
    if (text.substr(colon + 1, 2) != "//") return colon + 1;
    std::size_t start = colon;
    while (start > taken && IsSchemeChar(text[start - 1])) --start;
    while (start < colon && !IsLetter(text[start])) ++start;
    if (start == colon || scheme_tags.Inside(start)) return colon + 1;
    taken = UrlEnd(text, colon + 3);
    AddSpan(spans, {start, taken});
    return taken;
  });
  // "www." at the start of a word, in any case.
  TagCursor www_tags(text);
  ForEach(text, '.', [&](std::size_t dot) {
    if (dot < 3 || !IsW(text[dot - 3]) || !IsW(text[dot - 2]) || !IsW(text[dot - 1])) return dot + 1;
    const std::size_t start = dot - 3;
    if ((start > 0 && IsSchemeChar(text[start - 1])) || dot + 1 >= text.size() || EndsUrl(text[dot + 1]) ||
        www_tags.Inside(start)) {
      return dot + 1;
    }
    const std::size_t end = UrlEnd(text, dot + 1);
    AddSpan(spans, {start, end});
    return end;
  });
}

namespace {

// The "w" bits that go on from the end of [from, to): those of its last three bytes.
std::uint64_t WsGoingOn(std::string_view text, std::size_t from, std::size_t to) {
  std::uint64_t ws = 0;
  for (std::size_t at = to - std::min<std::size_t>(3, to - from); at < to; ++at) {
    if (IsW(text[at])) ws |= std::uint64_t{1} << (63 - (to - 1 - at));
  }
  return ws;
}

// Where the blocks of [from, to) of `text` (`from` begins a block) that need
// their masks end: `from` when no entity or address may begin in them, as
// FindEntityOrAddressStarts() tells over its blocks (a last one the text ends
// inside read from a copy padded with NULs). An "&" counts only with a ";"
// after it near enough to end an entity. Short of `to`, `ws_before` becomes
// the "w" bits that go on from `to`.
std::size_t MaskedEnd(std::string_view text, std::size_t from, std::size_t to, std::uint64_t& ws_before) {
  const std::size_t reach = std::min(text.size(), to + kLongestEntityName + 3);
  const auto holds = [&](char c, std::size_t begin, std::size_t end) {
    return std::memchr(text.data() + begin, c, end - begin) != nullptr;
  };
  // A ":" in the message's first block, as in every message wrapped in
  // XHTML-IM, is told at once. When nothing after that block may begin one,
  // as in a message that is one long link, only it and the block after,
  // where what begins in it ends, need their masks.
  if (from == 0 && holds(':', 0, std::min(to, kMaskBlock))) {
    const std::size_t head = 2 * kMaskBlock;
    if (to <= head) return to;
    std::uint64_t ws = WsGoingOn(text, 0, kMaskBlock);
    if (MaskedEnd(text, kMaskBlock, to, ws) != kMaskBlock) return to;
    ws_before = ws;
    return head;
  }
  // Texts with no ".", ":" or ";" at all (hostile ones, most often) are told
  // faster by the C library's searches.
  if (!holds('.', from, to) && !holds(':', from, to) && !holds(';', from, reach)) {
    ws_before = WsGoingOn(text, from, to);
    return from;
  }
  std::uint64_t ws = ws_before;
  const std::size_t whole = (to - from) / kMaskBlock;
  StartsFound found = FindEntityOrAddressStarts(text.data() + from, whole, ws);
  if (found != StartsFound::Others && (to - from) % kMaskBlock != 0) {
    char last[kMaskBlock] = {};
    std::memcpy(last, text.data() + from + whole * kMaskBlock, (to - from) % kMaskBlock);
    const StartsFound in_last = FindEntityOrAddressStarts(last, 1, ws);
    if (in_last != StartsFound::None) found = in_last;
  }
  if (found == StartsFound::Others) return to;
  ws_before = ws;
  return found == StartsFound::OnlyAmpersands && holds(';', from, reach) ? to : from;
}

// Where the one-pass finder puts what it finds.
void Keep(Spans& spans, Span span) { AddSpan(spans, span); }
void Keep(ProtectedBytes& bytes, Span span) { bytes.Add(span); }

// The same for the bits of word `word`: byte 64 * word + i when bit i is set.
void KeepBits(Spans& spans, std::size_t word, std::uint64_t bits) { AddRunsOfBits(spans, word, bits); }
void KeepBits(ProtectedBytes& bytes, std::size_t word, std::uint64_t bits) { bytes.AddBits(word, bits); }

template <typename Out>
void FindEntitiesAndUrls(std::string_view text, Out& out) {
  // What the two functions above find, the entities by EntityBits and the
  // addresses by the two searches of AddUrls(), each going on from where it
  // would look next: only ":" and "." after "www" are looked at one by one.
  // The tag state of every byte comes from the masks. No "<" or ">" lies
  // between the start of an entity or an address and its "&", ":" or ".",
  // so the state there is that byte's.
  MarkupMasks masks[kBlocksAtOnce];
  NameMasks names[kBlocksAtOnce];
  EntityBits entities;
  const auto emit = [&](std::size_t word, std::uint64_t bits) { KeepBits(out, word, bits); };
  bool open = false;            // a tag is open after the last byte of the block before
  std::uint64_t ws_before = 0;  // the "w" bits of the block before
  std::size_t taken = 0;        // where the last "scheme://" address ended, and the next ":" is looked for
  std::size_t next_www = 0;     // where the next "." is looked for
  bool starts_before = false;   // the blocks looked at last held a byte that may begin one
  // The blocks from `from` to the next ones looked at hold nothing that
  // begins one: only their last "w" bits go on, and their tag state, which
  // is looked for only when blocks are looked at again.
  std::size_t passed_from = kNone;
  const auto pass_over = [&](std::size_t from, std::uint64_t ws_after) {
    if (passed_from == kNone) passed_from = from;
    ws_before = ws_after;
    entities.Flush(emit);
  };
  for (std::size_t base = 0; base < text.size(); base += kBlocksAtOnce * kMaskBlock) {
    const std::size_t end = std::min(text.size(), base + kBlocksAtOnce * kMaskBlock);
    // No look for starts right after 4 KB that held some: in a text dense
    // with them it would find one every time.
    std::uint64_t ws_after = ws_before;
    const std::size_t masked = starts_before || entities.Pending() ? end : MaskedEnd(text, base, end, ws_after);
    if (masked == base) {
      if (end == text.size()) break;
      pass_over(base, ws_after);
      continue;
    }
    // A tag is open after what was passed over when its last "<" or ">" is a "<".
    if (passed_from != kNone) {
      if (const std::size_t bracket = FindLastOfTwo(text, '<', '>', passed_from, base); bracket != kNone) {
        open = text[bracket] == '<';
      }
      passed_from = kNone;
    }
    // Only the blocks up to `masked` are looked at; the rest is passed over.
    const std::string_view looked_at = text.substr(0, masked);
    const std::size_t blocks = FindMasks(FindMarkupMasks, looked_at, base, masks);
    // First the tags and the addresses, block by block, then the entities,
    // in a loop of their own that keeps little else in registers.
    std::uint64_t outside_ampersands[kBlocksAtOnce];  // the "&" outside tags
    // An entity begins or is under way from this block on.
    std::size_t named_from = entities.Pending() ? 0 : blocks;
    starts_before = false;
    for (std::size_t k = 0; k < blocks; ++k) {
      const std::size_t block = base + k * kMaskBlock;
      const MarkupMasks& found = masks[k];
      // "." after three "w" or "W"; those of the block before come in from below.
      const std::uint64_t www_dots = WwwDots(found.dots, found.ws, ws_before);
      ws_before = found.ws;
      if ((found.ampersands | found.colons | www_dots) == 0) {
        // Nothing to look at: a tag is open after the block when its last "<" or ">" is a "<".
        if (const std::uint64_t brackets = found.opens | found.closes; brackets != 0) {
          open = ((found.opens >> (63 - std::countl_zero(brackets))) & 1) != 0;
        }
        outside_ampersands[k] = 0;
        continue;
      }
      starts_before = true;
      if (found.ampersands != 0 && named_from == blocks) named_from = k;
      const std::uint64_t open_after = TagOpenAfter(found.opens, found.closes, open);
      // Bit i: byte i lies inside a tag, after its "<" and up to its ">".
      const std::uint64_t inside = open_after << 1 | std::uint64_t{open};
      open = (open_after >> 63) != 0;
      outside_ampersands[k] = found.ampersands & ~inside;
      for (std::uint64_t colons = found.colons; colons != 0; colons &= colons - 1) {
        const int bit = std::countr_zero(colons);
        const std::size_t at = block + static_cast<std::size_t>(bit);
        if (at < taken || text.substr(at + 1, 2) != "//") continue;
        std::size_t start = at;
        while (start > taken && IsSchemeChar(text[start - 1])) --start;
        while (start < at && !IsLetter(text[start])) ++start;
        if (start == at || ((inside >> bit) & 1) != 0) continue;
        taken = UrlEnd(text, at + 3);
        Keep(out, {start, taken});
      }
      for (std::uint64_t dots = www_dots; dots != 0; dots &= dots - 1) {
        const int bit = std::countr_zero(dots);
        const std::size_t at = block + static_cast<std::size_t>(bit);
        if (at < next_www) continue;
        const std::size_t start = at - 3;
        if ((start > 0 && IsSchemeChar(text[start - 1])) || at + 1 >= text.size() || EndsUrl(text[at + 1]) ||
            ((inside >> bit) & 1) != 0) {
          continue;
        }
        next_www = UrlEnd(text, at + 1);
        Keep(out, {start, next_www});
      }
    }
    if (named_from == blocks) {
      entities.Flush(emit);
    } else {
      // The names' masks only from the first block that needs them.
      FindMasks(FindNameMasks, looked_at, base, names, named_from);
      for (std::size_t k = named_from; k < blocks; ++k) {
        if (masks[k].ampersands != 0 || entities.Pending()) {
          entities.Add(base + k * kMaskBlock, outside_ampersands[k], masks[k].semicolons, names[k], emit);
        } else {
          entities.Flush(emit);
        }
      }
    }
    if (masked != end && end != text.size()) {
      pass_over(masked, ws_after);
      starts_before = false;
    }
  }
  entities.Flush(emit);
}

}  // namespace

void AddEntitiesAndUrls(std::string_view text, Spans& spans) { FindEntitiesAndUrls(text, spans); }

void AddEntitiesAndUrls(std::string_view text, ProtectedBytes& bytes) { FindEntitiesAndUrls(text, bytes); }

}  // namespace zorvek_bridge
