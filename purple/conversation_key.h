// Names for a conversation's settings: the key it is known by, and the
// preference that keeps them.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

enum class ConversationKind { Im, Chat };

// The key of the conversation with `name` (as the protocol normalizes it) on
// the account `account` of the protocol `protocol`. An XMPP IM is keyed by
// the bare name: libpurple renames the conversation to the sender's full
// name, resource and all, when a message arrives.
std::string ConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                            std::string_view name);

// The preference under `folder` that keeps the settings stored under `key`:
// `key` escaped into one component of a preference name, since libpurple
// reads every "/" as a step down (account names hold "/").
std::string PreferenceName(std::string_view folder, std::string_view key);

}  // namespace zorvek_purple
