/*
 * Builds the text keys that tell one conversation's settings from another's, and the preference
 * names made from those keys. The libpurple-facing functions reduce a conversation, or an account
 * and a name, to protocol, user name, kind and normalized name, which MakeConversationKey joins
 * with ':'. Escaping happens in two layers: within each part, so that separators stay unambiguous,
 * then over the whole key, so that it forms one preference component. Nothing is kept between
 * calls, but XMPP names with a '/' are keyed by what libpurple's conversations and buddy list hold
 * at that moment.
 */
#include "conversation_keys.h"

#include <purple.h>

#include "ascii.h"
#include "storage_keys.h"

namespace zorvek_purple {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, char c) {
  // Where char is signed, a byte above 0x7F would be negative and index before the table.
  const auto byte = static_cast<unsigned char>(c);
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A part of a key, with the key's own separator and the escape escaped.
void AppendPart(std::string& key, std::string_view part) {
  for (char c : part) {
    // "a:b" becomes "a%3Ab"; a literal "%3A" becomes "%253A", so the two cannot collide.
    if (c == ':' || c == '%') {
      AppendEscaped(key, c);
    } else {
      key += c;
    }
  }
}

bool IsKeptInPreferenceName(char c) {
  return zorvek_ascii::IsAlphanumeric(c) || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
}

// What an escaped component holds: the bytes kept, and the escapes.
bool IsInEscapedComponent(unsigned char c) { return IsKeptInPreferenceName(static_cast<char>(c)) || c == '%'; }

constexpr const char* kXmpp = "prpl-jabber";

std::string Normalized(PurpleAccount* account, const std::string& name) {
  const char* normalized = purple_normalize(account, name.c_str());
  return normalized != nullptr ? normalized : name;
}

// A null account leaves its two parts empty but keeps the separators, as in "im:::ann".
std::string MakeKeyOnAccount(PurpleAccount* account, ConversationKind kind, const char* name) {
  const char* protocol = account != nullptr ? purple_account_get_protocol_id(account) : nullptr;
  const char* user = account != nullptr ? purple_account_get_username(account) : nullptr;
  const std::string raw = name != nullptr ? name : "";
  const bool occupant = kind == ConversationKind::Im && IsRoomOccupant(account, raw);
  // libpurple's XMPP normalizes away the nick of a room it has not joined
  // (yet, or any more): the room's part alone is normalized, the nick kept
  // as it is, as rooms tell their occupants apart.
  const std::size_t slash = raw.find('/');
  // substr(slash) is reached only for an occupant, whose name is known to contain a '/'; with npos
  // it would throw.
  const std::string normalized =
      occupant ? Normalized(account, raw.substr(0, slash)) + raw.substr(slash) : Normalized(account, raw);
  return MakeConversationKey(protocol != nullptr ? protocol : "", user != nullptr ? user : "", kind, normalized,
                             occupant);
}

}  // namespace

std::string MakeConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                                std::string_view name, bool occupant) {
  // Without a '/', find gives npos and the whole name stays.
  if (kind == ConversationKind::Im && protocol == kXmpp && !occupant) name = name.substr(0, name.find('/'));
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

bool IsRoomOccupant(PurpleAccount* account, std::string_view name) {
  if (account == nullptr || !purple_strequal(purple_account_get_protocol_id(account), kXmpp)) return false;
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == name.size()) return false;
  const std::string room(name.substr(0, slash));
  // With neither an open chat nor a buddy-list entry, "room@host/Ann" counts as a contact with a
  // resource and is keyed by "room@host".
  return purple_find_conversation_with_account(PURPLE_CONV_TYPE_CHAT, room.c_str(), account) != nullptr ||
         purple_blist_find_chat(account, room.c_str()) != nullptr;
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
  std::string component;
  for (char c : key) {
    if (IsKeptInPreferenceName(c)) {
      component += c;
    } else {
      AppendEscaped(component, c);
    }
  }
  std::string name(folder);
  name += '/';
  // Fitted after escaping, which can triple the length; '%' must be accepted here because the
  // component already holds escapes.
  name += zorvek_bridge::FittedKey(component, kMaxPreferenceComponent, IsInEscapedComponent);
  return name;
}

}  // namespace zorvek_purple
