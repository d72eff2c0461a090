// IRC messages read by WeeChat's own parser, and what the irc plug-in knows
// of a server (its infos).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct t_gui_buffer;

namespace zorvek_weechat {

struct ParsedMessage {
  std::string nick;       // the sender, from the ":prefix"; empty when there is none (outgoing)
  std::string target;     // the first argument: for PRIVMSG, the nick or channel it goes to
  std::string arguments;  // every argument, as written
  std::size_t text = 0;   // where the text after " :" begins in the whole message, tags included
};

// `message` as received from or sent to `server`.
std::optional<ParsedMessage> ParseMessage(const char* server, const char* message);

// Whether `name` is a channel on `server` (by its channel prefixes).
bool IsChannel(const char* server, const std::string& name);

// The query or channel a PRIVMSG to `target` on `server` belongs to: the
// channel of a message to its operators or voiced ("@#c", by the server's
// STATUSMSG), else `target`.
std::string ConversationOf(const char* server, const std::string& target);

// Your own nick on `server`, empty when not connected.
std::string OwnNick(const char* server);

// The members of the channel `buffer` whom `text` may be addressed to: the
// nick before its first ":" or "," when the channel has such a member.
std::vector<std::string> AddressedMembers(t_gui_buffer* buffer, std::string_view text);

}  // namespace zorvek_weechat
