// The IRC rules for every IRC client, once: which conversation a message
// belongs to, whether it is the module's to translate, what it keeps as
// typed, and what goes out, is shown or is refused. A client hands over an
// event with what it knows of its network and carries out the answer; it
// decides nothing about IRC itself.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"
#include "irc/server_names.h"

namespace zorvek_bridge::irc {

// What a client knows of one IRC network when something happens on it.
struct Network {
  std::string_view name;  // the client's own name for the network: part of every key
  const ServerNames& server;
  std::string_view own_nick;
  // The nicks of a channel's members, for the one a message is addressed
  // to; null or empty when not known.
  std::function<std::vector<std::string>(std::string_view channel)> members;
};

// One PRIVMSG the core sends for a line: its text (an action's marks
// included), and the words as typed, to show the user.
struct SentLine {
  std::string text;
  std::string typed;
  friend bool operator==(const SentLine&, const SentLine&) = default;
};

struct Sending {
  enum class Kind {
    kAsItIs,      // not the module's: the client sends the line unchanged
    kTranslated,  // `lines` go out in its place
    kRefused,     // nothing goes out; `notice` says why, with the text as typed
  };
  Kind kind = Kind::kAsItIs;
  std::string conversation;  // the channel or nick the line belongs to
  std::vector<SentLine> lines;
  std::vector<std::string> notice;  // each line at most the room asked for
};

// A PRIVMSG the user sends to `target` with the text `text` (an action as
// "\x01ACTION words\x01"). With `room` above 0 the text goes out in lines
// of at most that many bytes (a client that cuts nothing itself), and each
// line of a refusal fits it too; with 0 the line goes out whole, and a
// refusal is one line. Services, other CTCP messages, empty texts and a
// conversation whose setting is None are left as they are; a message to
// several targets at once is refused when one of them translates.
Sending OnSend(Bridge& bridge, const Network& network, std::string_view target, std::string_view text,
               std::size_t room);

struct Showing {
  bool translated = false;   // `text` is to be shown in place of what came
  std::string conversation;  // the channel, or the sender's nick for a private message
  bool in_channel = false;
  std::string text;                   // what to show: the PRIVMSG text, an action's marks included
  std::optional<std::string> notice;  // a line for the conversation, after the message
};

// A PRIVMSG from `sender` to `target` with the text `text`: in a channel
// (`target` one, or "@#c") it belongs to the channel, otherwise to the
// sender's query. What services say, your own lines echoed back, CTCP
// messages other than actions and empty texts are shown as they came.
Showing OnReceive(Bridge& bridge, const Network& network, std::string_view sender, std::string_view target,
                  std::string_view text);

// `old_nick` is now `new_nick`: the query's settings follow by the rule of
// Bridge::OnRename. The line for that query, if any.
std::optional<std::string> OnNick(Bridge& bridge, const Network& network, std::string_view old_nick,
                                  std::string_view new_nick);

// The key of the conversation `name` on `network`.
std::string KeyOf(const Network& network, std::string_view name);

}  // namespace zorvek_bridge::irc
