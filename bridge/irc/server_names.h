// How an IRC server names its conversations, as its ISUPPORT reply (005)
// tells: how two names compare, which names are channels, and which marks
// before a channel address its members by status. Free of any client: each
// client hands over what its server sent, and every rule about names is
// decided here.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_bridge::irc {

enum class CaseMapping {
  kAscii,          // A-Z as a-z
  kRfc1459,        // also [ ] \ ~ as { } | ^: what a server that says nothing means
  kStrictRfc1459,  // also [ ] \ as { } |
};

struct ServerNames {
  CaseMapping casemapping = CaseMapping::kRfc1459;
  std::string chantypes = "#&";  // the first bytes of channel names
  std::string statusmsg;         // the marks of "@#c"; empty: the server named none

  // Takes one ISUPPORT token as the server wrote it: "CASEMAPPING=ascii",
  // "CHANTYPES=#&+", "STATUSMSG=@+", or "-CASEMAPPING" and the like to go
  // back to the default. Any other token, or an unknown value, changes
  // nothing.
  void Read(std::string_view token);
};

// `name` as the server compares it: folded by its case mapping. Bytes
// outside ASCII stay as they are.
std::string Folded(const ServerNames& server, std::string_view name);

// Whether `name` is a channel's: it begins with one of the server's
// CHANTYPES.
bool IsChannel(const ServerNames& server, std::string_view name);

// The conversation a message to `target` belongs to: the channel of a
// message to its operators or voiced members ("@#c", by the server's
// STATUSMSG, "@+" when it named none) when what follows the marks is a
// channel; else `target` itself.
std::string_view ConversationOfTarget(const ServerNames& server, std::string_view target);

// Whether `name` can name a conversation at all: not empty, not starting
// with ":", and without white space, control bytes, DEL or "," (which
// separates targets). Its length is not limited here: a store that limits
// keys fits them (FittedKey).
bool IsConversationName(std::string_view name);

// The key a conversation's settings are kept under: "irc.NETWORK.NAME", the
// name folded as the server compares names. `network` is the client's own
// name for the network.
std::string ConversationKey(const ServerNames& server, std::string_view network, std::string_view name);

}  // namespace zorvek_bridge::irc
