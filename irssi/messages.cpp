// Messages and actions sent and received, carried out as the IRC core answers.
#include "messages.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "irc/conversations.h"
#include "irssi_api.h"
#include "networks.h"
#include "printing.h"
#include "signal_func.h"

namespace zorvek_irssi {

namespace {

using zorvek_bridge::irc::Sending;

LoadedModule* loaded = nullptr;

constexpr std::string_view kActionOpen =
    "\x01"
    "ACTION ";
constexpr std::string_view kActionClose = "\x01";

// A line refused in "server sendmsg", whose "message own_public" or
// "message own_private" irssi emits next: stopped, so that the window does
// not show it as sent.
struct Refused {
  SERVER_REC* server = nullptr;
  std::string target;
  std::string text;
};
std::optional<Refused> refused;

void ShowNotice(SERVER_REC* server, const std::string& conversation, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PrintError(server, conversation, line);
}

// server, target, msg, target_type: each line irssi sends, once cut.
void SendMessage(SERVER_REC* server, const char* target, const char* msg, void* target_type) {
  IRC_SERVER_REC* irc = IrcServerOf(server);
  if (irc == nullptr || target == nullptr || msg == nullptr) return;
  const Sending answer = zorvek_bridge::irc::OnSend(loaded->bridge, *NetworkOf(irc), target, msg, 0);
  loaded->NoteModuleState();
  if (answer.kind == Sending::Kind::kAsItIs) return;
  if (answer.kind == Sending::Kind::kRefused) {
    refused = Refused{server, target, msg};
    signal_stop();
    ShowNotice(server, answer.conversation, answer.notice);
    return;
  }
  // irssi cut the line already: one line comes back, of the same length.
  const std::string sent = answer.lines.empty() ? std::string() : answer.lines.front().text;
  signal_continue(4, server, target, sent.c_str(), target_type);
}

// server, msg, target, orig_target: your line as irssi shows it.
void OwnMessage(SERVER_REC* server, const char* msg, const char* target) {
  if (!refused) return;
  const bool same = refused->server == server && target != nullptr && msg != nullptr && refused->target == target &&
                    refused->text == msg;
  refused.reset();
  if (same) signal_stop();
}

// An action typed as `words` to `target`: sent translated line by line, and
// shown as typed, or refused; false when it is not the module's (irssi
// sends it as it is).
bool SendAction(IRC_SERVER_REC* server, const std::string& target, const char* words, const std::string& shown_in) {
  if (words == nullptr || words[0] == '\0') return false;
  const std::string text = std::string(kActionOpen) + words + std::string(kActionClose);
  // An IRC line is at most 510 bytes, and the server relays it with your
  // nick and address before it: the lines are cut to fit, as irssi cuts them.
  const std::size_t overhead =
      std::strlen(":! PRIVMSG  :") + std::strlen(server->nick) + MAX_USERHOST_LEN + target.size();
  const std::size_t room = static_cast<std::size_t>(server->max_message_len) > overhead
                               ? static_cast<std::size_t>(server->max_message_len) - overhead
                               : 1;
  const Sending answer = zorvek_bridge::irc::OnSend(loaded->bridge, *NetworkOf(server), target, text, room);
  loaded->NoteModuleState();
  if (answer.kind == Sending::Kind::kAsItIs) return false;
  if (answer.kind == Sending::Kind::kRefused) {
    ShowNotice(SERVER(server), answer.conversation, answer.notice);
    return true;
  }
  for (const zorvek_bridge::irc::SentLine& line : answer.lines) {
    char* recoded = recode_out(SERVER(server), line.text.c_str(), target.c_str());
    irc_send_cmdv(server, "PRIVMSG %s :%s", target.c_str(), recoded);
    g_free(recoded);
    signal_emit("message irc own_action", 3, server, line.typed.c_str(), shown_in.c_str());
  }
  return true;
}

// /me WORDS, in a channel's or query's window.
void CommandMe(const char* data, SERVER_REC* server, WI_ITEM_REC* item) {
  IRC_SERVER_REC* irc = IrcServerOf(server);
  if (irc == nullptr || !irc->connected || item == nullptr || !IS_IRC_ITEM(item)) return;
  if (SendAction(irc, window_item_get_target(item), data, item->visible_name)) signal_stop();
}

// /action [-TAG] TARGET WORDS.
void CommandAction(const char* data, SERVER_REC* server) {
  GHashTable* options = nullptr;
  char* target = nullptr;
  char* words = nullptr;
  void* free_arg = nullptr;
  if (!cmd_get_params(data, &free_arg, 2 | PARAM_FLAG_OPTIONS | PARAM_FLAG_UNKNOWN_OPTIONS | PARAM_FLAG_GETREST,
                      "action", &options, &target, &words)) {
    return;
  }
  IRC_SERVER_REC* irc = IrcServerOf(cmd_options_get_server("action", options, server));
  if (irc != nullptr && irc->connected && target[0] != '\0' && SendAction(irc, target, words, target)) signal_stop();
  cmd_params_free(free_arg);
}

// What "message public", "message private", "message irc op_public" and
// "message irc action" hand over: server, msg, nick, address, target.
void Received(SERVER_REC* server, const char* msg, const char* nick, const char* address, const char* target,
              bool action) {
  IRC_SERVER_REC* irc = IrcServerOf(server);
  if (irc == nullptr || msg == nullptr || nick == nullptr || target == nullptr) return;
  const std::string text = action ? std::string(kActionOpen) + msg + std::string(kActionClose) : std::string(msg);
  const zorvek_bridge::irc::Showing answer =
      zorvek_bridge::irc::OnReceive(loaded->bridge, *NetworkOf(irc), nick, target, text);
  loaded->NoteModuleState();
  if (!answer.translated && !answer.notice) return;
  std::string shown = answer.text;
  if (action && shown.starts_with(kActionOpen) && shown.ends_with(kActionClose)) {
    shown = shown.substr(kActionOpen.size(), shown.size() - kActionOpen.size() - kActionClose.size());
  }
  // The rest of the signal's handlers show the message; the notice follows it.
  signal_continue(5, server, shown.c_str(), nick, address, target);
  if (answer.notice) PrintError(server, answer.conversation, *answer.notice);
}

void ReceivedMessage(SERVER_REC* server, const char* msg, const char* nick, const char* address, const char* target) {
  Received(server, msg, nick, address, target, false);
}

void ReceivedAction(SERVER_REC* server, const char* msg, const char* nick, const char* address, const char* target) {
  Received(server, msg, nick, address, target, true);
}

}  // namespace

void AddMessageSignals(LoadedModule& module) {
  loaded = &module;
  // First, so that every other handler sees the translation, or nothing.
  signal_add_first("server sendmsg", AsSignal(SendMessage));
  signal_add_first("message own_public", AsSignal(OwnMessage));
  signal_add_first("message own_private", AsSignal(OwnMessage));
  command_bind_first("me", nullptr, AsSignal(CommandMe));
  command_bind_first("action", nullptr, AsSignal(CommandAction));
  for (const char* name : {"message public", "message private", "message irc op_public"}) {
    signal_add_first(name, AsSignal(ReceivedMessage));
  }
  signal_add_first("message irc action", AsSignal(ReceivedAction));
}

void RemoveMessageSignals() {
  signal_remove("server sendmsg", AsSignal(SendMessage));
  signal_remove("message own_public", AsSignal(OwnMessage));
  signal_remove("message own_private", AsSignal(OwnMessage));
  command_unbind("me", AsSignal(CommandMe));
  command_unbind("action", AsSignal(CommandAction));
  for (const char* name : {"message public", "message private", "message irc op_public"}) {
    signal_remove(name, AsSignal(ReceivedMessage));
  }
  signal_remove("message irc action", AsSignal(ReceivedAction));
  refused.reset();
  loaded = nullptr;
}

}  // namespace zorvek_irssi
