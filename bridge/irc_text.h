// What an IRC bridge reads in message text, free of any client: the part of a
// message the module may translate, the bytes it must leave alone, and the
// names of conversations and services.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "protected_spans.h"

namespace zorvek_bridge {

// Bytes [begin, end) of a message's text.
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The words of the text of a PRIVMSG that the module may translate: all of
// it, or the words of a CTCP ACTION ("\x01ACTION waves\x01"), which stays an
// action. Nothing for any other CTCP message, which a translation would make
// unreadable to the client it is meant for.
std::optional<TextRange> TranslatableRange(std::string_view text);

// The spans of IRC text the module must leave alone. IRC has no markup, so
// every "<" and ">" is a character of the text, which the module would take
// for the edge of a tag; a hex colour (0x04 and its hex digits, which hold
// letters) and web addresses keep their bytes too. The other formatting
// codes (bold, colour with its digits, reset, reverse, italic, underline)
// hold no letters and pass as they are.
Spans IrcTextSpans(std::string_view text);

// Whether `nick` names a network service (NickServ, ChanServ, OperServ, a
// "nick@server" address): what is said to them is never translated.
bool IsServiceName(std::string_view nick);

// The key under which a conversation's settings are kept: WeeChat's buffer
// name "irc.SERVER.NAME", ASCII letters in lower case, as IRC names are
// compared without case.
std::string IrcConversationKey(std::string_view server, std::string_view name);

}  // namespace zorvek_bridge
