// IRC messages read by WeeChat's own parser (the irc plug-in's infos).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zorvek_weechat {

struct ParsedMessage {
  std::string nick;      // the sender, from the ":prefix"; empty when there is none (outgoing)
  std::string target;    // the first argument: for PRIVMSG, the nick or channel it goes to
  std::size_t text = 0;  // where the text after " :" begins in the whole message, tags included
};

// `message` as received from or sent to `server`, when it has a text.
std::optional<ParsedMessage> ParseMessage(const char* server, const char* message);

// Whether `name` is a channel on `server` (by its channel prefixes).
bool IsChannel(const char* server, const std::string& name);

// Your own nick on `server`, empty when not connected.
std::string OwnNick(const char* server);

}  // namespace zorvek_weechat
