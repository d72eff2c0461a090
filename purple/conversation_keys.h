// The key a conversation's settings are kept under, made from libpurple's
// account and name, and the preference that keeps them.
#pragma once

#include <string>
#include <string_view>

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

enum class ConversationKind { Im, Chat };

// The key of the conversation with `name` (as the protocol normalizes it) on
// the account `account` of the protocol `protocol`. An XMPP IM is keyed by
// the bare name: libpurple renames the conversation to the sender's full
// name, resource and all, when a message arrives.
std::string MakeConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                                std::string_view name);

// The IM with `name` on `account`, whether or not a conversation is open.
std::string MakeImKey(PurpleAccount* account, const char* name);
// The room `room` on `account`.
std::string MakeChatKey(PurpleAccount* account, const char* room);
// An open IM conversation or room.
std::string MakeKey(PurpleConversation* conversation);

// The preference under `folder` that keeps the settings stored under `key`:
// `key` escaped into one component of a preference name, since libpurple
// reads every "/" as a step down (account names hold "/").
std::string MakePreferenceName(std::string_view folder, std::string_view key);

}  // namespace zorvek_purple
