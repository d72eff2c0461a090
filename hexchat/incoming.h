// What you receive: PRIVMSGs of a channel or query translated by its
// setting and shown as HexChat shows a message, in place of the original.
#pragma once

#include "plugin_context.h"

namespace zorvek_hexchat {

void HookIncoming(PluginContext& context);

}  // namespace zorvek_hexchat
