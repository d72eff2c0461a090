// The "Zorvek" submenu of every conversation's menu (libpurple's
// conversation-extended-menu: Pidgin's Conversation > More, Finch's
// conversation menu), showing and setting that conversation's settings.
#pragma once

typedef struct _PurpleConversation PurpleConversation;
typedef struct _PurpleMenuAction PurpleMenuAction;

namespace zorvek_purple {

class PurpleBridge;

// The Zorvek submenu for `conversation`, its items acting on it.
PurpleMenuAction* ConversationZorvekMenu(PurpleBridge& bridge, PurpleConversation* conversation);

// Connects the menu for `owner` (the plug-in's handle); libpurple
// disconnects it when the plug-in unloads.
void ConnectConversationMenu(void* owner, PurpleBridge& bridge);

}  // namespace zorvek_purple
