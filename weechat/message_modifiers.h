// The IRC messages you send and receive, through the module.
#pragma once

#include "bridge_context.h"

namespace zorvek_weechat {

// Hooks irc_out_privmsg, which sees each line as it goes to the server (after
// WeeChat has cut a long message into lines, and after your own buffer has
// shown what you typed), and irc_in2_privmsg, which sees each line received,
// after its charset is decoded and before WeeChat shows it. Only the text
// after " :" is translated, by the settings of the query or channel it
// belongs to.
void HookMessageModifiers(BridgeContext& context);

}  // namespace zorvek_weechat
