// The Zorvek menus: in the menu bar, radio items that follow the focused
// tab and a line with its state; in a tab's context menu and the nick
// list's, items that act on the tab or nick clicked.
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void AddMenus(PluginContext& context);
// Brings the menu bar's items in step with the focused tab.
void RefreshMenus(PluginContext& context);
void RemoveMenus();

}  // namespace zorvek_hexchat
