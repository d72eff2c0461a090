// The key a conversation's settings are kept under, made from libpurple's
// account and name, and the preference that keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

enum class ConversationKind { Im, Chat };

// The key of the conversation with `name` (as the protocol normalizes it) on
// the account `account` of the protocol `protocol`. An XMPP IM is keyed by
// the bare name: libpurple renames the conversation to the sender's full
// name, resource and all, when a message arrives. A private message from a
// room's occupant (`occupant`: the bare name is a room) keeps the part after
// the slash, which is the occupant's nick, not a resource.
std::string MakeConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                                std::string_view name, bool occupant = false);

// The IM with `name` on `account`, whether or not a conversation is open.
std::string MakeImKey(PurpleAccount* account, const char* name);
// Whether the IM `name` on `account` is with an occupant of an XMPP room
// ("room@server/nick", the room joined or on the buddy list).
bool IsRoomOccupant(PurpleAccount* account, std::string_view name);
// The room `room` on `account`.
std::string MakeChatKey(PurpleAccount* account, const char* room);
// An open IM conversation or room.
std::string MakeKey(PurpleConversation* conversation);

// The preference under `folder` that keeps the settings stored under `key`:
// `key` as one component of a preference name. libpurple reads every "/"
// as a step down (account names hold "/"), and writes the names into
// prefs.xml, which it reads back only whole: a byte that is not UTF-8, or a
// control character, there loses every preference at the next start. So
// each byte but letters, digits and "@._-+" is escaped as "%XX", and a
// component that would be kMaxPreferenceComponent bytes or more (libpurple
// sets no limit, but rewrites the whole file at every change) is fitted to
// that length with a digest, as zorvek_bridge::FittedKey() does; shorter
// ones are as they always were, so settings stored before still read.
std::string MakePreferenceName(std::string_view folder, std::string_view key);
inline constexpr std::size_t kMaxPreferenceComponent = 255;

}  // namespace zorvek_purple
