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
// action, up to its closing mark: text after that mark is not the action's
// and stays as it came. Nothing for any other CTCP message, which a
// translation would make unreadable to the client it is meant for.
std::optional<TextRange> TranslatableRange(std::string_view text);

// A received action with more text after its closing mark ("\x01ACTION
// waves\x01 extra") as one action ending with that text ("\x01ACTION waves
// extra\x01"), for a client that would show the rest as a CTCP message of its
// own and so cut the line in two. Nothing when `text` is no such action, or
// when the rest holds a CTCP mark of its own (another CTCP message).
std::optional<std::string> ActionWithRestInside(std::string_view text);

// Whether `text` holds an IRC formatting code (bold, colour, hex colour,
// reset, reverse, italic, underline, strike-through, monospace).
bool HasFormattingCodes(std::string_view text);

// `bracketed` (a received text shown as "[Translated: TEXT]") with a reset
// (0x0F) before its closing "]" when `text` holds formatting codes, so that
// a colour or bold left on at the text's end does not paint the bracket.
std::string WithBracketReset(std::string bracketed, std::string_view text);

// The channel a message to "@#c" or "+#c" (its operators, its voiced
// members) belongs to: `target` without the leading status prefixes of
// `statusmsg` (a server's STATUSMSG; "@+" when it sent none). Only
// punctuation counts as a prefix, so a server cannot make a letter, a digit
// or a channel's own mark one. `target` as it is when it has no such prefix.
std::string_view WithoutStatusPrefix(std::string_view target, std::string_view statusmsg);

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
