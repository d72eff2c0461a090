// What irssi knows of an IRC network, handed to the IRC core: the network's
// name, how its server names conversations (from its ISUPPORT reply), your
// nick and a channel's members; and the key of a window's conversation.
#pragma once

#include <optional>
#include <string>

#include "irc/conversations.h"
#include "irc/server_names.h"

struct _IRC_SERVER_REC;
struct _WI_ITEM_REC;

namespace zorvek_irssi {

// One IRC server connection as the core sees it, built anew for each event
// (the server's ISUPPORT may have changed since the last).
class NetworkOf {
 public:
  explicit NetworkOf(_IRC_SERVER_REC* server);
  NetworkOf(const NetworkOf&) = delete;
  NetworkOf& operator=(const NetworkOf&) = delete;
  const zorvek_bridge::irc::Network& operator*() const { return network_; }
  const zorvek_bridge::irc::Network* operator->() const { return &network_; }

 private:
  std::string name_;
  std::string own_nick_;
  zorvek_bridge::irc::ServerNames names_;
  zorvek_bridge::irc::Network network_;
};

// The IRC server of a window item or server record; null for any other
// protocol's.
_IRC_SERVER_REC* IrcServerOf(void* server);

// The settings key of an IRC channel's or query's window item; nothing for
// any other item (or none).
std::optional<std::string> ItemKey(_WI_ITEM_REC* item);

}  // namespace zorvek_irssi
