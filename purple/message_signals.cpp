#include "message_signals.h"

#include <purple.h>

#include <optional>
#include <string>

#include "conversation_keys.h"
#include "message_translation.h"
#include "preferences.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::State;

// Puts `text` in place of libpurple's message, which the signal's handlers may replace.
void ReplaceMessage(char** message, const std::string& text) {
  if (text == *message) return;
  g_free(*message);
  *message = g_strdup(text.c_str());
}

// The module's session when there is a message to rewrite with `state`,
// else null: the message then goes or shows as it is.
zorvek_bridge::ModuleSession* SessionFor(PurpleBridge& bridge, State state, char** message) {
  if (message == nullptr || *message == nullptr || state == State::None) return nullptr;
  return bridge.Session();
}

void RewriteOutgoing(PurpleBridge& bridge, const std::string& key, char** message) {
  const State outgoing = bridge.Settings().SettingsOf(key).outgoing;
  if (zorvek_bridge::ModuleSession* session = SessionFor(bridge, outgoing, message)) {
    ReplaceMessage(message, Outgoing(*session, outgoing, *message));
  }
}

void RewriteIncoming(PurpleBridge& bridge, const std::string& key, char** message) {
  const State incoming = bridge.Settings().SettingsOf(key).incoming;
  zorvek_bridge::ModuleSession* session = SessionFor(bridge, incoming, message);
  if (session == nullptr) return;
  const std::optional<std::string> shown =
      Incoming(*session, incoming, *message, purple_prefs_get_bool(kShowOriginalPreference));
  if (shown) ReplaceMessage(message, *shown);
}

void RewriteOwnEcho(PurpleBridge& bridge, const std::string& key, char** message) {
  const State outgoing = bridge.Settings().SettingsOf(key).outgoing;
  zorvek_bridge::ModuleSession* session = SessionFor(bridge, outgoing, message);
  if (session == nullptr) return;
  const std::optional<std::string> typed = AsTyped(*session, outgoing, *message);
  if (typed) ReplaceMessage(message, *typed);
}

// sending-im-msg carries no conversation: the settings are found by account and name.
void SendingIm(PurpleAccount* account, const char* receiver, char** message, void* data) {
  RewriteOutgoing(*static_cast<PurpleBridge*>(data), ImKey(account, receiver), message);
}

// Returns FALSE: the message is shown, rewritten or not, by libpurple's usual
// path. The conversation may not exist yet for a first message.
gboolean ReceivingIm(PurpleAccount* account, char** sender, char** message, PurpleConversation*, PurpleMessageFlags*,
                     void* data) {
  RewriteIncoming(*static_cast<PurpleBridge*>(data), ImKey(account, sender != nullptr ? *sender : nullptr), message);
  return FALSE;
}

PurpleConversation* ChatById(PurpleAccount* account, int id) {
  PurpleConnection* connection = purple_account_get_connection(account);
  return connection != nullptr ? purple_find_chat(connection, id) : nullptr;
}

void SendingChat(PurpleAccount* account, char** message, int id, void* data) {
  PurpleConversation* chat = ChatById(account, id);
  if (chat == nullptr) return;
  RewriteOutgoing(*static_cast<PurpleBridge*>(data), KeyOf(chat), message);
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

gboolean ReceivingChat(PurpleAccount*, char** sender, char** message, PurpleConversation* chat,
                       PurpleMessageFlags* flags, void* data) {
  if (chat == nullptr) return FALSE;
  auto& bridge = *static_cast<PurpleBridge*>(data);
  const char* from = sender != nullptr ? *sender : nullptr;
  if (IsOwnChatMessage(from, chat, flags)) {
    RewriteOwnEcho(bridge, KeyOf(chat), message);
  } else {
    RewriteIncoming(bridge, KeyOf(chat), message);
  }
  return FALSE;
}

}  // namespace

void ConnectMessageSignals(void* owner, PurpleBridge& bridge) {
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "sending-im-msg", owner, PURPLE_CALLBACK(SendingIm), &bridge);
  purple_signal_connect(conversations, "receiving-im-msg", owner, PURPLE_CALLBACK(ReceivingIm), &bridge);
  purple_signal_connect(conversations, "sending-chat-msg", owner, PURPLE_CALLBACK(SendingChat), &bridge);
  purple_signal_connect(conversations, "receiving-chat-msg", owner, PURPLE_CALLBACK(ReceivingChat), &bridge);
}

}  // namespace zorvek_purple
