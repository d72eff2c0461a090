// The bar item "zorvek": the two settings of the buffer shown, for the status bar.
#pragma once

#include "bridge_context.h"

struct t_gui_bar_item;

namespace zorvek_weechat {

inline constexpr const char* kBarItemName = "zorvek";

t_gui_bar_item* AddSettingsBarItem(BridgeContext& context);

}  // namespace zorvek_weechat
