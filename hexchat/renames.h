// Nick changes: a conversation's settings follow the person to the new
// nick (the bridge's rule for a nick that has settings of its own), the
// query's tab says what happened, and the menus follow the renamed tab.
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void HookRenames(PluginContext& context);

}  // namespace zorvek_hexchat
