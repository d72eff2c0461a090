// The IRC messages you send and receive, through the bridge core.
#pragma once

namespace zorvek_weechat {

struct LoadedPlugin;

// Hooks irc_out1_privmsg, which sees each message you send whole, before
// WeeChat cuts it into lines and shows them in your buffer; irc_out_privmsg,
// which sees each line as it goes to the server; and irc_in2_privmsg, which
// sees each line received, after its charset is decoded and before WeeChat
// shows it. Only the text after " :" is translated, by the settings of the
// query or channel it belongs to. A message the settings ask to translate
// that cannot be is not sent nor shown as sent, and its buffer says so with
// the text as typed; a received one is shown as it came, and its buffer is
// told once, after it.
void HookMessageModifiers(LoadedPlugin& plugin);

}  // namespace zorvek_weechat
