// Which conversation a WeeChat buffer is, as the key its settings are kept under.
#pragma once

#include <string>

struct t_gui_buffer;

namespace zorvek_weechat {

// The buffer's full name ("irc.SERVER.NAME" for a query or a channel),
// ASCII letters in lower case, as IrcConversationKey() makes it from a message.
std::string BufferKey(t_gui_buffer* buffer);

}  // namespace zorvek_weechat
