// irssi's server records as the IRC core's networks, and window items' keys.
#include "networks.h"

#include "irssi_api.h"

namespace zorvek_irssi {

namespace {

// The network's name: the chat network the server belongs to, else irssi's
// tag for the connection.
std::string NetworkName(IRC_SERVER_REC* server) {
  // An empty chatnet counts as none, so the tag stands in for it.
  if (server->connrec != nullptr && server->connrec->chatnet != nullptr && server->connrec->chatnet[0] != '\0') {
    return server->connrec->chatnet;
  }
  return server->tag != nullptr ? server->tag : "";
}

zorvek_bridge::irc::ServerNames NamesOf(IRC_SERVER_REC* server) {
  zorvek_bridge::irc::ServerNames names;
  if (server->isupport == nullptr) return names;
  for (const char* token : {"CASEMAPPING", "CHANTYPES", "STATUSMSG"}) {
    const auto* value = static_cast<const char*>(g_hash_table_lookup(server->isupport, token));
    // Puts the pair back in the reply's own form: CHANTYPES with the value "#&" is read as
    // "CHANTYPES=#&". An absent token is skipped.
    if (value != nullptr) names.Read(std::string(token) + "=" + value);
  }
  return names;
}

// An unknown channel gives an empty list, the same as one without nicks.
std::vector<std::string> Members(IRC_SERVER_REC* server, std::string_view name) {
  std::vector<std::string> nicks;
  CHANNEL_REC* channel = channel_find(SERVER(server), std::string(name).c_str());
  if (channel == nullptr) return nicks;
  GSList* list = nicklist_getnicks(channel);
  for (GSList* at = list; at != nullptr; at = at->next) {
    const auto* nick = static_cast<NICK_REC*>(at->data);
    if (nick->nick != nullptr) nicks.emplace_back(nick->nick);
  }
  // Frees the list's cells alone; the nick records still belong to the channel, and their names
  // were copied above.
  g_slist_free(list);
  return nicks;
}

}  // namespace

// Members are initialised in the order of their declaration, so network_, declared last, finds the
// other three ready. The lambda keeps the bare server pointer and looks members up only when
// called, so this object must not outlive the server record.
NetworkOf::NetworkOf(IRC_SERVER_REC* server)
    : name_(NetworkName(server)),
      own_nick_(server->nick != nullptr ? server->nick : ""),
      names_(NamesOf(server)),
      network_{name_, names_, own_nick_, [server](std::string_view channel) { return Members(server, channel); }} {}

IRC_SERVER_REC* IrcServerOf(void* server) { return server != nullptr ? IRC_SERVER(server) : nullptr; }

std::optional<std::string> ItemKey(WI_ITEM_REC* item) {
  if (item == nullptr || !IS_IRC_ITEM(item) || item->name == nullptr) return std::nullopt;
  IRC_SERVER_REC* server = IrcServerOf(item->server);
  if (server == nullptr) return std::nullopt;
  // The temporary NetworkOf lives until KeyOf has returned.
  return zorvek_bridge::irc::KeyOf(*NetworkOf(server), item->name);
}

}  // namespace zorvek_irssi
