// The settings key of a libpurple conversation, by account and the name the
// protocol normalizes.
#pragma once

#include <string>

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// The IM with `name` on `account`, whether or not a conversation is open.
std::string ImKey(PurpleAccount* account, const char* name);
// The room `room` on `account`.
std::string ChatKey(PurpleAccount* account, const char* room);
// An open IM conversation or room.
std::string KeyOf(PurpleConversation* conversation);

}  // namespace zorvek_purple
