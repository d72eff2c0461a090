// Having the clients' menus show the marks anew.
#pragma once

namespace zorvek_purple {

// Pidgin and Finch build a conversation's menu and the plug-in's actions
// when a conversation opens or a plug-in loads, and keep them; announcing
// the plug-in again has them rebuilt with the current marks. Runs from the
// main loop, since the menu whose item was chosen is still in use.
void RefreshMenusSoon();

}  // namespace zorvek_purple
