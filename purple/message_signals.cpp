#include "message_signals.h"

#include <purple.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversation_keys.h"
#include "message_translation.h"
#include "own_line.h"
#include "purple_bridge.h"
#include "system_lines.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::ModuleSession;
using zorvek_bridge::State;

// Puts `text` in place of libpurple's message, which the signal's handlers may replace.
void ReplaceMessage(char** message, const std::string& text) {
  if (text == *message) return;
  g_free(*message);
  *message = g_strdup(text.c_str());
}

bool HasMessage(char** message) { return message != nullptr && *message != nullptr; }

// libpurple's IRC shows your action in a channel as you typed it ("/me " and
// the words, escaped), not as it went out, through the same signal as a
// room's echo: those lines, by room, are left as they are.
std::map<std::string, std::vector<std::string>, std::less<>> typed_echoes;

void ExpectTypedEcho(PurpleConversation* chat, const std::string& key, std::string_view typed) {
  if (!typed.starts_with(kActionPrefix) ||
      !purple_strequal(purple_account_get_protocol_id(purple_conversation_get_account(chat)), "prpl-irc")) {
    return;
  }
  const std::string words(typed.substr(kActionPrefix.size()));
  gchar* escaped = g_markup_escape_text(words.c_str(), -1);
  typed_echoes[key].push_back(std::string(kActionPrefix) + escaped);
  g_free(escaped);
}

// Whether `message` is a line ExpectTypedEcho() was told of; forgets it.
bool IsTypedEcho(const std::string& key, std::string_view message) {
  const auto found = typed_echoes.find(key);
  if (found == typed_echoes.end()) return false;
  std::vector<std::string>& lines = found->second;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    if (*line != message) continue;
    lines.erase(line);
    if (lines.empty()) typed_echoes.erase(found);
    return true;
  }
  return false;
}

// Carries out the core's answer for a message you send: the text that goes
// out, or nothing at all (libpurple then sends and shows nothing) and the
// refusal, with the text as typed, in the conversation `shown_in` opens.
// Returns whether it goes out.
template <typename Conversation>
bool SendOrRefuse(PurpleBridge& bridge, const std::string& key, char** message, const MoreSpans& more,
                  Conversation shown_in) {
  const std::string typed = *message;
  const zorvek_bridge::OutgoingAnswer answer = bridge.Core().OnOutgoingWith(
      key, typed,
      [&](ModuleSession& session, State outgoing) { return TranslateToSend(session, outgoing, typed, more); });
  bridge.Describe();
  if (answer.send) {
    ReplaceMessage(message, answer.text);
    return true;
  }
  g_free(*message);
  *message = nullptr;
  WriteSystemLine(shown_in(), RefusalHtml(answer.notice, typed), true);
  return false;
}

// Carries out the core's answer for a message received: shown translated or
// as it came, and the core's notice after it.
void ShowReceived(PurpleBridge& bridge, const std::string& key, char** message, const MoreSpans& more,
                  PurpleAccount* account, bool chat, const char* name) {
  const std::string text = *message;
  const zorvek_bridge::IncomingAnswer answer =
      bridge.Core().OnIncomingWith(key, text, [&](ModuleSession& session, State incoming, bool show_original) {
        return TranslateToShow(session, incoming, text, show_original, more);
      });
  bridge.Describe();
  if (answer.shown) ReplaceMessage(message, *answer.shown);
  if (answer.notice) WriteSystemLineSoon(account, chat, name, EscapeHtml(*answer.notice), true);
}

// Your own line as a room echoes it (what went out), shown as you typed it.
void ShowOwnLineAsTyped(PurpleBridge& bridge, const std::string& key, char** message, const MoreSpans& more) {
  const std::string line = *message;
  const std::optional<std::string> typed =
      zorvek_bridge::OwnLineAsTyped(bridge.Core(), key, [&](ModuleSession& session, State outgoing) {
        return RecoverTyped(session, outgoing, line, more).value_or(line);
      });
  bridge.Describe();
  if (typed) ReplaceMessage(message, *typed);
}

// The IM a refusal is written into, opened when it is not (a message sent
// by another plug-in), so that the line is seen.
PurpleConversation* OpenImConversation(PurpleAccount* account, const char* name) {
  PurpleConversation* conversation = purple_find_conversation_with_account(PURPLE_CONV_TYPE_IM, name, account);
  return conversation != nullptr ? conversation : purple_conversation_new(PURPLE_CONV_TYPE_IM, account, name);
}

// sending-im-msg carries no conversation: the settings are found by account and name.
void SendingIm(PurpleAccount* account, const char* receiver, char** message, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || !HasMessage(message) || receiver == nullptr) return;
  SendOrRefuse(*bridge, MakeImKey(account, receiver), message, KeepNamesOfIm(account),
               [account, receiver] { return OpenImConversation(account, receiver); });
}

// Returns FALSE: the message is shown, rewritten or not, by libpurple's usual
// path. The conversation may not exist yet for a first message.
gboolean ReceivingIm(PurpleAccount* account, char** sender, char** message, PurpleConversation*, PurpleMessageFlags*,
                     gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || !HasMessage(message) || sender == nullptr || *sender == nullptr) return FALSE;
  ShowReceived(*bridge, MakeImKey(account, *sender), message, KeepNamesOfIm(account), account, false, *sender);
  return FALSE;
}

PurpleConversation* FindChat(PurpleAccount* account, int id) {
  PurpleConnection* connection = purple_account_get_connection(account);
  return connection != nullptr ? purple_find_chat(connection, id) : nullptr;
}

void SendingChat(PurpleAccount* account, char** message, int id, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  PurpleConversation* chat = FindChat(account, id);
  if (bridge == nullptr || chat == nullptr || !HasMessage(message)) return;
  const std::string key = MakeKey(chat);
  const std::string typed = *message;
  if (SendOrRefuse(*bridge, key, message, KeepNamesOfRoom(chat), [chat] { return chat; })) {
    ExpectTypedEcho(chat, key, typed);
  }
}

// A room echoes what you send, and replays it on joining (libpurple's IRC
// writes it itself): that copy is yours, as it went out.
bool IsOwnChatMessage(const char* sender, PurpleConversation* chat, const PurpleMessageFlags* flags) {
  if (flags != nullptr && (*flags & PURPLE_MESSAGE_SEND) != 0) return true;
  if (sender == nullptr) return false;
  PurpleConvChat* room = purple_conversation_get_chat_data(chat);
  const char* nick = room != nullptr ? purple_conv_chat_get_nick(room) : nullptr;
  return nick != nullptr && purple_strequal(nick, sender);
}

gboolean ReceivingChat(PurpleAccount* account, char** sender, char** message, PurpleConversation* chat,
                       PurpleMessageFlags* flags, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || chat == nullptr || !HasMessage(message)) return FALSE;
  const char* from = sender != nullptr ? *sender : nullptr;
  if (IsOwnChatMessage(from, chat, flags)) {
    const std::string key = MakeKey(chat);
    if (!IsTypedEcho(key, *message)) ShowOwnLineAsTyped(*bridge, key, message, KeepNamesOfRoom(chat));
  } else {
    ShowReceived(*bridge, MakeKey(chat), message, KeepNamesOfRoom(chat), account, true,
                 purple_conversation_get_name(chat));
  }
  return FALSE;
}

}  // namespace

void ConnectMessageSignals(void* owner) {
  typed_echoes.clear();
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "sending-im-msg", owner, PURPLE_CALLBACK(SendingIm), nullptr);
  purple_signal_connect(conversations, "receiving-im-msg", owner, PURPLE_CALLBACK(ReceivingIm), nullptr);
  purple_signal_connect(conversations, "sending-chat-msg", owner, PURPLE_CALLBACK(SendingChat), nullptr);
  purple_signal_connect(conversations, "receiving-chat-msg", owner, PURPLE_CALLBACK(ReceivingChat), nullptr);
}

}  // namespace zorvek_purple
