#include "irc_text.h"

#include <algorithm>

#include "ascii.h"
#include "common_spans.h"

namespace zorvek_bridge {

namespace {

constexpr std::string_view kActionStart =
    "\x01"
    "ACTION ";
constexpr char kCtcpMark = '\x01';
constexpr char kHexColour = '\x04';
constexpr char kReset = '\x0f';
constexpr std::size_t kHexColourDigits = 6;

// The end of up to six hex digits starting at `at`.
std::size_t HexDigitsEnd(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && end - at < kHexColourDigits && zorvek_ascii::IsHexDigit(text[end])) ++end;
  return end;
}

// Punctuation that may mark a status prefix: never a channel's own first
// character ("#", "&", "!"), a letter, a digit or a control byte.
bool IsStatusMark(char c) {
  return c > ' ' && c < 0x7f && !zorvek_ascii::IsAlphanumeric(c) &&
         std::string_view("#&!,:").find(c) == std::string_view::npos;
}

}  // namespace

std::optional<TextRange> TranslatableRange(std::string_view text) {
  if (text.empty() || text.front() != kCtcpMark) return TextRange{0, text.size()};
  if (!text.starts_with(kActionStart)) return std::nullopt;
  const std::size_t end = std::min(text.find(kCtcpMark, kActionStart.size()), text.size());
  if (end <= kActionStart.size()) return std::nullopt;
  return TextRange{kActionStart.size(), end};
}

std::optional<std::string> ActionWithRestInside(std::string_view text) {
  if (!text.starts_with(kActionStart)) return std::nullopt;
  const std::size_t close = text.find(kCtcpMark, kActionStart.size());
  if (close == std::string_view::npos || close + 1 == text.size()) return std::nullopt;
  const std::string_view rest = text.substr(close + 1);
  if (rest.find(kCtcpMark) != std::string_view::npos) return std::nullopt;
  std::string whole(text.substr(0, close));
  whole += rest;
  whole += kCtcpMark;
  return whole;
}

bool HasFormattingCodes(std::string_view text) {
  constexpr std::string_view kCodes = "\x02\x03\x04\x0f\x11\x16\x1d\x1e\x1f";
  return text.find_first_of(kCodes) != std::string_view::npos;
}

std::string WithBracketReset(std::string bracketed, std::string_view text) {
  if (!bracketed.ends_with(']') || !HasFormattingCodes(text)) return bracketed;
  bracketed.insert(bracketed.size() - 1, 1, kReset);
  return bracketed;
}

std::string_view WithoutStatusPrefix(std::string_view target, std::string_view statusmsg) {
  if (statusmsg.empty()) statusmsg = "@+";
  std::size_t start = 0;
  while (start < target.size() && IsStatusMark(target[start]) &&
         statusmsg.find(target[start]) != std::string_view::npos) {
    ++start;
  }
  return start < target.size() ? target.substr(start) : target;
}

Spans IrcTextSpans(std::string_view text) {
  Spans spans;
  // The web addresses, found in a copy where "<" and ">" are blanks: they end
  // an address as they did, and mark no tag to look past.
  std::string plain(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' || c == '>') {
      zorvek_bridge::AddSpan(spans, {i, i + 1});
      plain[i] = ' ';
    } else if (c == kHexColour) {
      // 0x04 RRGGBB, optionally ",RRGGBB" for the background.
      std::size_t end = HexDigitsEnd(text, i + 1);
      if (end > i + 1 && end < text.size() && text[end] == ',' && HexDigitsEnd(text, end + 1) > end + 1) {
        end = HexDigitsEnd(text, end + 1);
      }
      zorvek_bridge::AddSpan(spans, {i, end});
    }
  }
  zorvek_bridge::AddUrls(plain, spans);
  return spans;
}

bool IsServiceName(std::string_view nick) {
  // A nick never starts like a channel ("#observ" is a channel).
  if (nick.empty() || std::string_view("#&+!").find(nick.front()) != std::string_view::npos) return false;
  if (nick.find('@') != std::string_view::npos) return true;
  return nick.size() > 4 && zorvek_ascii::ToLower(nick.substr(nick.size() - 4)) == "serv";
}

std::string IrcConversationKey(std::string_view server, std::string_view name) {
  std::string key = "irc.";
  key += server;
  key += '.';
  key += name;
  return zorvek_ascii::ToLower(key);
}

}  // namespace zorvek_bridge
