// What you send: text typed in a channel or query tab (and SAY) and /me,
// translated by the tab's setting and sent by the plug-in itself.
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void HookOutgoing(PluginContext& context);

}  // namespace zorvek_hexchat
