// The IRC text rules on any bytes, against what their header promises: the
// part to translate lies inside the text; an action keeps its marks and its
// length; a bracket gets at most one reset; a status prefix is only cut off,
// and only as punctuation the server named; every "<" and ">" is kept; a
// channel name is kept from its "#"; the lines a text goes out as are no
// longer than asked, never hold a line break, never cut a UTF-8 character,
// and lose nothing but white space; a conversation key does not depend on
// the case of ASCII letters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "fuzz_support.h"
#include "irc_lines.h"
#include "irc_text.h"
#include "name_spans.h"

namespace {

using zorvek_bridge::Spans;
using zorvek_bridge::TextRange;
using zorvek_fuzz::Check;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whether a cut at `at` splits a well-formed UTF-8 sequence.
bool SplitsACharacter(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size() || !IsContinuation(text[at])) return false;
  std::size_t lead = at;
  while (lead > 0 && at - lead < 3 && IsContinuation(text[lead])) --lead;
  const auto c = static_cast<unsigned char>(text[lead]);
  const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || lead + length > text.size() || lead + length <= at) return false;
  for (std::size_t i = lead + 1; i < lead + length; ++i) {
    if (!IsContinuation(text[i])) return false;
  }
  return true;
}

bool Covered(const Spans& spans, std::size_t at) {
  for (const zorvek_bridge::Span& span : spans) {
    if (span.begin <= at && at < span.end) return true;
  }
  return false;
}

std::string WithoutWhiteSpace(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

void CheckTextRules(std::string_view text) {
  if (const std::optional<TextRange> range = zorvek_bridge::TranslatableRange(text)) {
    Check(range->begin <= range->end && range->end <= text.size());
  }
  if (const std::optional<std::string> action = zorvek_bridge::ActionWithRestInside(text)) {
    Check(action->size() == text.size() &&
          action->starts_with("\x01"
                              "ACTION ") &&
          action->back() == '\x01');
  }
  const std::string bracketed = "[Translated: " + std::string(text) + "]";
  const std::string reset = zorvek_bridge::WithBracketReset(bracketed, text);
  Check(reset == bracketed || reset == bracketed.substr(0, bracketed.size() - 1) + "\x0f]");
  Check((reset != bracketed) == zorvek_bridge::HasFormattingCodes(text));

  const Spans spans = zorvek_bridge::IrcTextSpans(text);
  for (const zorvek_bridge::Span& span : spans) Check(span.begin < span.end && span.end <= text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' || text[i] == '>') Check(Covered(spans, i));
  }

  Spans channels;
  zorvek_bridge::AddChannelNames(text, channels);
  for (const zorvek_bridge::Span& span : channels) {
    Check(span.begin < span.end && span.end <= text.size() && text[span.begin] == '#');
  }
}

void CheckNames(std::string_view target, std::string_view statusmsg) {
  const std::string_view channel = zorvek_bridge::WithoutStatusPrefix(target, statusmsg);
  Check(target.ends_with(channel));
  const std::string_view marks = statusmsg.empty() ? "@+" : statusmsg;
  for (char c : target.substr(0, target.size() - channel.size())) {
    Check(marks.find(c) != std::string_view::npos && !zorvek_ascii::IsAlphanumeric(c) && c > ' ');
  }
  std::string upper(target);
  for (char& c : upper) c = zorvek_ascii::ToUpper(c);
  Check(zorvek_bridge::IrcConversationKey("net", target) == zorvek_bridge::IrcConversationKey("net", upper));
}

void CheckLines(std::string_view text, std::size_t max_bytes) {
  const Spans spans = zorvek_bridge::IrcTextSpans(text);
  const std::vector<TextRange> lines = zorvek_bridge::IrcLines(text, spans, max_bytes);
  std::string joined;
  std::size_t after = 0;
  for (const TextRange& line : lines) {
    Check(line.begin >= after && line.begin < line.end && line.end <= text.size());
    Check(line.end - line.begin <= max_bytes);
    const std::string_view bytes = text.substr(line.begin, line.end - line.begin);
    Check(bytes.find_first_of("\r\n") == std::string_view::npos);
    Check(!SplitsACharacter(text, line.begin) && !SplitsACharacter(text, line.end));
    joined += bytes;
    after = line.end;
  }
  Check(WithoutWhiteSpace(joined) == WithoutWhiteSpace(text));
}

}  // namespace

// The first byte is the line length (4 to 259: a UTF-8 character fits), the second where the text
// splits into a target and a STATUSMSG; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t max_bytes = std::size_t{data[0]} + 4;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckTextRules(text);
  const std::size_t split = std::min<std::size_t>(data[1], text.size());
  CheckNames(text.substr(0, split), text.substr(split, 8));
  CheckLines(text, max_bytes);
  return 0;
}
