// The bar item "zorvek": the settings of the buffer shown, for the status bar.
#pragma once

struct t_gui_bar_item;

namespace zorvek_weechat {

struct LoadedPlugin;

inline constexpr const char* kBarItemName = "zorvek";

t_gui_bar_item* AddSettingsBarItem(LoadedPlugin& plugin);

}  // namespace zorvek_weechat
