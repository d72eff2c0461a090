// A NICK received, handed to the IRC core once irssi has renamed the query.
#include "nick_changes.h"

#include <optional>
#include <string>

#include "irc/conversations.h"
#include "irssi_api.h"
#include "networks.h"
#include "printing.h"
#include "signal_func.h"
#include "status_item.h"

namespace zorvek_irssi {

namespace {

LoadedModule* loaded = nullptr;

// server, data (":NEWNICK"), sender, address: once irssi has renamed the query.
void NickChanged(SERVER_REC* server, const char* data, const char* sender) {
  IRC_SERVER_REC* irc = IrcServerOf(server);
  if (irc == nullptr || data == nullptr || sender == nullptr) return;
  char* new_nick = nullptr;
  char* params = event_get_params(data, 1, &new_nick);
  const std::string renamed = new_nick != nullptr ? new_nick : "";
  g_free(params);
  const std::optional<std::string> line = zorvek_bridge::irc::OnNick(loaded->bridge, *NetworkOf(irc), sender, renamed);
  if (line) PrintLine(server, renamed, *line);
  RedrawStatusItem();
}

}  // namespace

void AddNickSignal(LoadedModule& module) {
  loaded = &module;
  signal_add_last("event nick", AsSignal(NickChanged));
}

void RemoveNickSignal() {
  signal_remove("event nick", AsSignal(NickChanged));
  loaded = nullptr;
}

}  // namespace zorvek_irssi
