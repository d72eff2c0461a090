#include "message_signals.h"

#include <purple.h>

#include <cstring>
#include <optional>
#include <string>

#include "piecewise_translation.h"

namespace zorvek_purple {

namespace {

// Puts `text` in place of libpurple's message, which the signal's handlers may replace.
void ReplaceMessage(char** message, const std::string& text) {
  g_free(*message);
  *message = g_strdup(text.c_str());
}

void RewriteOutgoing(BridgeModule& module, const char* contact, char** message) {
  if (message == nullptr || *message == nullptr) return;
  const std::string sent = TranslateOutgoing(module.Entry(), contact, *message);
  if (sent != *message) ReplaceMessage(message, sent);
}

void RewriteIncoming(BridgeModule& module, const char* contact, char** message) {
  if (message == nullptr || *message == nullptr) return;
  const std::optional<std::string> shown = TranslateIncoming(module.Entry(), contact, *message);
  if (shown) ReplaceMessage(message, *shown);
}

void SendingIm(PurpleAccount*, const char* receiver, char** message, void* data) {
  RewriteOutgoing(*static_cast<BridgeModule*>(data), receiver, message);
}

// Returns FALSE: the message is shown, rewritten or not, by libpurple's usual path.
gboolean ReceivingIm(PurpleAccount*, char** sender, char** message, PurpleConversation*, PurpleMessageFlags*,
                     void* data) {
  RewriteIncoming(*static_cast<BridgeModule*>(data), sender != nullptr ? *sender : nullptr, message);
  return FALSE;
}

void SendingChat(PurpleAccount*, char** message, int, void* data) {
  RewriteOutgoing(*static_cast<BridgeModule*>(data), nullptr, message);
}

// A room echoes what you send; that copy is yours, not received.
bool IsOwnChatMessage(const char* sender, PurpleConversation* chat, const PurpleMessageFlags* flags) {
  if (flags != nullptr && (*flags & PURPLE_MESSAGE_SEND) != 0) return true;
  if (sender == nullptr || chat == nullptr) return false;
  PurpleConvChat* room = purple_conversation_get_chat_data(chat);
  const char* nick = room != nullptr ? purple_conv_chat_get_nick(room) : nullptr;
  return nick != nullptr && std::strcmp(nick, sender) == 0;
}

gboolean ReceivingChat(PurpleAccount*, char** sender, char** message, PurpleConversation* chat,
                       PurpleMessageFlags* flags, void* data) {
  const char* from = sender != nullptr ? *sender : nullptr;
  if (!IsOwnChatMessage(from, chat, flags)) RewriteIncoming(*static_cast<BridgeModule*>(data), from, message);
  return FALSE;
}

}  // namespace

void ConnectMessageSignals(void* owner, BridgeModule& module) {
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "sending-im-msg", owner, PURPLE_CALLBACK(SendingIm), &module);
  purple_signal_connect(conversations, "receiving-im-msg", owner, PURPLE_CALLBACK(ReceivingIm), &module);
  purple_signal_connect(conversations, "sending-chat-msg", owner, PURPLE_CALLBACK(SendingChat), &module);
  purple_signal_connect(conversations, "receiving-chat-msg", owner, PURPLE_CALLBACK(ReceivingChat), &module);
}

void DisconnectMessageSignals(void* owner) { purple_signals_disconnect_by_handle(owner); }

}  // namespace zorvek_purple
