/*
 * Builds the callbacks that add a conversation's names to a message's protected spans. A room's
 * callback looks for an addressee among the members and, on IRC, for channel names; an IM gets an
 * empty callback unless its account is IRC. The protocol is checked once, when the callback is
 * built, while the members are read afresh on each call.
 */
#include "room_names.h"

#include <purple.h>

#include <string>
#include <vector>

#include "name_spans.h"

namespace zorvek_purple {

namespace {

bool IsIrc(PurpleAccount* account) {
  return account != nullptr && purple_strequal(purple_account_get_protocol_id(account), "prpl-irc");
}

std::vector<std::string> MembersOf(PurpleConversation* chat) {
  std::vector<std::string> members;
  PurpleConvChat* room = purple_conversation_get_chat_data(chat);
  if (room == nullptr) return members;
  for (GList* item = purple_conv_chat_get_users(room); item != nullptr; item = item->next) {
    const char* name = purple_conv_chat_cb_get_name(static_cast<PurpleConvChatBuddy*>(item->data));
    if (name != nullptr && *name != '\0') members.emplace_back(name);
  }
  return members;
}

}  // namespace

// The members are read when the module translates, within the signal that
// carries the message: a conversation translating nothing costs nothing.
MoreSpans NamesOfRoom(PurpleConversation* chat) {
  const bool irc = IsIrc(purple_conversation_get_account(chat));
  // The callback holds the bare `chat` pointer, so it must not be called once the conversation is
  // destroyed.
  return [chat, irc](std::string_view text, zorvek_bridge::Spans& spans) {
    zorvek_bridge::AddAddressee(text, MembersOf(chat), spans);
    if (irc) zorvek_bridge::AddChannelNames(text, spans);
  };
}

MoreSpans NamesOfIm(PurpleAccount* account) {
  if (!IsIrc(account)) return {};
  return [](std::string_view text, zorvek_bridge::Spans& spans) { zorvek_bridge::AddChannelNames(text, spans); };
}

}  // namespace zorvek_purple
