// The "Zorvek" submenu in the menu of a buddy or a room on the buddy list
// (libpurple's blist-node-extended-menu), for clients whose conversation
// windows show no plug-in items: Finch. Pidgin has it in each conversation's
// own menu, and would show it twice.
#pragma once

namespace zorvek_purple {

class PurpleBridge;

// Connects the menu for `owner` (the plug-in's handle), unless the client
// is Pidgin; libpurple disconnects it when the plug-in unloads.
void ConnectBuddyMenu(void* owner, PurpleBridge& bridge);

}  // namespace zorvek_purple
