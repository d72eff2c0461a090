// What of a libpurple message's text the module must leave alone: every
// character entity, web address and link's visible text, and as the
// conversation has them, a room's member addressed and IRC channel names;
// and the wrapper libpurple's XMPP code leaves around a formatted message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "protected_spans.h"

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// The bytes of `text` kept out of the translation's reach.
zorvek_bridge::ProtectedBytes FindProtectedBytes(std::string_view text);

// The same as spans, normalized.
zorvek_bridge::Spans FindProtectedSpans(std::string_view text);

// The visible text of each link ("<a ...>" up to its "</a>", or the end),
// added to `spans`.
void AddLinkTexts(std::string_view text, zorvek_bridge::Spans& spans);

// Adds the spans of `text` (what goes to the module: after an action's "/me ",
// without the XHTML-IM wrapper) that a conversation keeps besides the usual
// ones: a room's addressee, channel names. Empty: none.
using MoreSpans = std::function<void(std::string_view text, zorvek_bridge::Spans& spans)>;

// For the room `chat`: a leading "nick: " naming one of its members, and on
// IRC channel names.
MoreSpans KeepNamesOfRoom(PurpleConversation* chat);

// For an IM on `account`: channel names on IRC; else none.
MoreSpans KeepNamesOfIm(PurpleAccount* account);

// A received XHTML-IM message arrives as "<html ...><body ...><p>...</p>
// </body></html>". Returns its content without that wrapper, the paragraphs
// (white space between them aside, markup inside them kept) joined by
// "<br>", so that a bracketed translation reads as one message; any other
// text, or a wrapper that does not close, comes back as it is.
std::string StripXhtmlWrapper(std::string_view text);

}  // namespace zorvek_purple
