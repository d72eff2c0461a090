// The Zorvek menus: in the menu bar, check items that follow the focused
// tab and a line with its state; in a tab's context menu and the nick
// list's, items that act on the tab or nick clicked.
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void AddMenus(PluginContext& context);
// Brings the menu bar's items in step with the focused tab.
void RefreshMenus(PluginContext& context);
// The same from HexChat's main loop, once what runs now is done: for
// events in the middle of HexChat's own work (a tab focused while a window
// is made, a tab renamed after the hooks of its NICK line).
void RefreshMenusSoon(PluginContext& context);
void RemoveMenus();

}  // namespace zorvek_hexchat
