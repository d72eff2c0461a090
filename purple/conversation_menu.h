// The "Zorvek" submenu of every conversation's menu (libpurple's
// conversation-extended-menu: Pidgin's Conversation > More, Finch's
// conversation menu), showing and setting that conversation's settings.
#pragma once

namespace zorvek_purple {

class PurpleBridge;

// Connects the menu for `owner` (the plug-in's handle); libpurple
// disconnects it when the plug-in unloads.
void ConnectConversationMenu(void* owner, PurpleBridge& bridge);

}  // namespace zorvek_purple
