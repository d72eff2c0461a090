// The plug-in's commands: /zorvek_in and /zorvek_out, the module's own, and
// /zorvek for what works without the module (the menus' choices, the
// module's path, the state).
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void HookCommands(PluginContext& context);

}  // namespace zorvek_hexchat
