// The IRC messages the module translates: a PRIVMSG on its way to the
// server (so that the other attached clients and the buffer keep what was
// typed), and one received, before ZNC buffers and relays it (so that every
// client, and the playback, show the translation). An action has its words
// translated; other CTCPs, notices and what goes to or comes from services
// pass as they are.
#pragma once

#include <znc/Modules.h>

#include "network_context.h"

namespace zorvek_znc {

// A client's message or action to `message`'s target, before ZNC echoes,
// buffers and sends it: refused, with a notice to that client, when the
// target's setting wants a translation and the module cannot run.
CModule::EModRet CheckSendable(NetworkContext& context, CTargetMessage& message);

// A line going upstream: a PRIVMSG has its text (an action its words)
// translated as its target's setting says. When that cannot be done, the
// line is held back and the network's clients are told, with the text.
CModule::EModRet RewriteOutgoing(NetworkContext& context, CMessage& line);

// A message or action received from a nick, privately or in a channel,
// shown translated as the setting of its query or channel says.
CModule::EModRet RewriteIncoming(NetworkContext& context, CTargetMessage& message, bool in_channel);

// Someone the network sees took a new nick: their settings follow them
// (Bridge::OnRename), and the attached clients are told what happened.
void FollowRename(NetworkContext& context, const CString& old_nick, const CString& new_nick);

}  // namespace zorvek_znc
