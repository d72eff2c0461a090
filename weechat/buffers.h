// WeeChat's buffers as conversations: the key a buffer's settings are kept
// under, the buffer of a query or channel, and the plug-in's lines in them.
#pragma once

#include <string>
#include <string_view>

struct t_gui_buffer;

namespace zorvek_weechat {

// Whether `buffer` is an IRC query or channel, the buffers that have settings.
bool IsConversation(t_gui_buffer* buffer);

// The buffer's full name ("irc.SERVER.NAME" for a query or a channel),
// ASCII letters in lower case, as IrcConversationKey() makes it from a message.
std::string BufferKey(t_gui_buffer* buffer);

// The buffer of the query or channel `name` on `server`; else the server's
// buffer; else the core buffer (null).
t_gui_buffer* ConversationBuffer(std::string_view server, std::string_view name);

// Where a reply to a command typed in `buffer` goes: `buffer` itself when it
// shows lines, else (a free buffer such as /fset's) the core buffer (null).
t_gui_buffer* ReplyBuffer(t_gui_buffer* buffer);

// Prints "zorvek: LINE" in `buffer` (null: the core buffer), as WeeChat's
// plug-ins print their own lines; with WeeChat's error prefix for an error.
void PrintLine(t_gui_buffer* buffer, std::string_view line);
void PrintError(t_gui_buffer* buffer, std::string_view line);

}  // namespace zorvek_weechat
