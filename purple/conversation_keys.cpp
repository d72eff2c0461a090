/*
 * Makes settings keys from libpurple's accounts and conversations. The protocol, user name and
 * normalized name all go through MakeConversationKey, so an open conversation and a bare account
 * and name yield the same key. MakePreferenceName then escapes a finished key a second time, for a
 * different set of characters.
 */
#include "conversation_keys.h"

#include <purple.h>

#include "ascii.h"

namespace zorvek_purple {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, char c) {
  // Unsigned, because where char is signed a high byte would shift to a negative index; byte 0xC3
  // gives "%C3".
  const auto byte = static_cast<unsigned char>(c);
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A part of a key, with the key's own separator and the escape escaped.
void AppendPart(std::string& key, std::string_view part) {
  for (char c : part) {
    if (c == ':' || c == '%') {
      AppendEscaped(key, c);
    } else {
      key += c;
    }
  }
}

// Neither '%' nor ':' is kept, so a key's "%3A" is stored as "%253A" and a plain colon as "%3A".
bool IsKeptInPreferenceName(char c) {
  return zorvek_ascii::IsAlphanumeric(c) || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
}

// Null parts become empty strings, since a string_view can't be made from a null pointer.
std::string MakeKeyOnAccount(PurpleAccount* account, ConversationKind kind, const char* name) {
  const char* protocol = account != nullptr ? purple_account_get_protocol_id(account) : nullptr;
  const char* user = account != nullptr ? purple_account_get_username(account) : nullptr;
  const char* normalized = name != nullptr ? purple_normalize(account, name) : nullptr;
  // Falls back to the raw name when normalizing gives null.
  if (normalized == nullptr) normalized = name != nullptr ? name : "";
  return MakeConversationKey(protocol != nullptr ? protocol : "", user != nullptr ? user : "", kind, normalized);
}

}  // namespace

// For example, an IM with "bob/home" on account "me" of prpl-jabber gives "im:prpl-jabber:me:bob".
std::string MakeConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                                std::string_view name) {
  // Cut only for IMs: in an XMPP room's name a slash stays part of the key.
  if (kind == ConversationKind::Im && protocol == "prpl-jabber") name = name.substr(0, name.find('/'));
  std::string key = kind == ConversationKind::Im ? "im:" : "chat:";
  AppendPart(key, protocol);
  key += ':';
  AppendPart(key, account);
  key += ':';
  AppendPart(key, name);
  return key;
}

std::string MakeImKey(PurpleAccount* account, const char* name) {
  return MakeKeyOnAccount(account, ConversationKind::Im, name);
}

std::string MakeChatKey(PurpleAccount* account, const char* room) {
  return MakeKeyOnAccount(account, ConversationKind::Chat, room);
}

std::string MakeKey(PurpleConversation* conversation) {
  PurpleAccount* account = purple_conversation_get_account(conversation);
  const char* name = purple_conversation_get_name(conversation);
  return purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT ? MakeChatKey(account, name)
                                                                             : MakeImKey(account, name);
}

std::string MakePreferenceName(std::string_view folder, std::string_view key) {
  std::string name(folder);
  name += '/';
  for (char c : key) {
    if (IsKeptInPreferenceName(c)) {
      name += c;
    } else {
      AppendEscaped(name, c);
    }
  }
  return name;
}

}  // namespace zorvek_purple
