#include "client_lines.h"

#include <znc/Client.h>
#include <znc/IRCNetwork.h>
#include <znc/Modules.h>

#include <algorithm>
#include <string>
#include <vector>

#include "irc_lines.h"

namespace zorvek_znc {

namespace {

constexpr std::size_t kIrcLineBytes = 512;   // CR LF included
constexpr std::size_t kLeastTextBytes = 64;  // even for a nick that leaves less
constexpr std::string_view kHost = "!znc@znc.in ";

}  // namespace

std::size_t TextBudget(const CModule& module, LineKind kind) {
  std::size_t nick = 0;
  if (const CClient* client = module.GetClient()) nick = client->GetNick().size();
  if (const CIRCNetwork* network = module.GetNetwork()) {
    for (const CClient* client : network->GetClients()) nick = std::max(nick, client->GetNick().size());
    nick = std::max(nick, network->GetCurNick().size());
  }
  const std::string_view command = kind == LineKind::kNotice ? "NOTICE" : "PRIVMSG";
  // ":" NICK HOST COMMAND " " TARGET " :" TEXT CR LF
  const std::size_t overhead = 1 + module.GetModNick().size() + kHost.size() + command.size() + 1 + nick + 2 + 2;
  return overhead + kLeastTextBytes >= kIrcLineBytes ? kLeastTextBytes : kIrcLineBytes - overhead;
}

void Tell(CModule& module, std::string_view text, LineKind kind) {
  // The client of the call, else every client of this network alone (ZNC's
  // own notice without a client goes to every network of the user).
  std::vector<CClient*> clients;
  if (CClient* client = module.GetClient()) {
    clients.push_back(client);
  } else if (const CIRCNetwork* network = module.GetNetwork()) {
    clients = network->GetClients();
  }
  const std::size_t budget = TextBudget(module, kind);
  for (const zorvek_bridge::TextRange& line : zorvek_bridge::IrcLines(text, {}, budget)) {
    const CString piece(std::string(text.substr(line.begin, line.end - line.begin)));
    for (CClient* client : clients) {
      if (kind == LineKind::kNotice) {
        client->PutModNotice(module.GetModName(), piece);
      } else {
        client->PutModule(module.GetModName(), piece);
      }
    }
  }
}

}  // namespace zorvek_znc
