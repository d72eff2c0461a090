#include "conversation_keys.h"

#include <purple.h>

#include "conversation_key.h"

namespace zorvek_purple {

namespace {

std::string Key(PurpleAccount* account, ConversationKind kind, const char* name) {
  const char* protocol = account != nullptr ? purple_account_get_protocol_id(account) : nullptr;
  const char* user = account != nullptr ? purple_account_get_username(account) : nullptr;
  const char* normalized = name != nullptr ? purple_normalize(account, name) : nullptr;
  if (normalized == nullptr) normalized = name != nullptr ? name : "";
  return ConversationKey(protocol != nullptr ? protocol : "", user != nullptr ? user : "", kind, normalized);
}

}  // namespace

std::string ImKey(PurpleAccount* account, const char* name) { return Key(account, ConversationKind::Im, name); }

std::string ChatKey(PurpleAccount* account, const char* room) { return Key(account, ConversationKind::Chat, room); }

std::string KeyOf(PurpleConversation* conversation) {
  PurpleAccount* account = purple_conversation_get_account(conversation);
  const char* name = purple_conversation_get_name(conversation);
  return purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT ? ChatKey(account, name)
                                                                             : ImKey(account, name);
}

}  // namespace zorvek_purple
