// The "Zorvek" submenu a conversation's menu and a buddy's menu offer:
// its items, marked by the settings, and what choosing one does.
#pragma once

#include <optional>
#include <string>

#include "translation_settings.h"

typedef struct _PurpleMenuAction PurpleMenuAction;
typedef struct _PurpleConversation PurpleConversation;
typedef void (*PurpleCallback)(void);

namespace zorvek_purple {

class PurpleBridge;

// The submenu for a conversation with `settings`; each item calls `chosen`
// with the client's own first argument and the item's data.
PurpleMenuAction* ZorvekMenu(zorvek_bridge::Settings settings, PurpleCallback chosen);

// Which item `data` (as an item's callback receives it) stands for.
std::optional<std::size_t> ItemOf(const void* data);

// Makes the choice of `item` for the conversation `key`: a setting through
// the module's own command, whose reply says what is now on, or "Show the
// original too". Its line goes to `shown_in` when that is not null.
void Choose(PurpleBridge& bridge, std::size_t item, const std::string& key, PurpleConversation* shown_in);

}  // namespace zorvek_purple
