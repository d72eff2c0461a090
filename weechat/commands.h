// /zorvek_in and /zorvek_out, for the buffer they are typed in.
#pragma once

#include "bridge_context.h"

namespace zorvek_weechat {

// Registers both commands, with their help and completion; WeeChat removes
// them when the plug-in is unloaded.
void HookTranslationCommands(BridgeContext& context);

}  // namespace zorvek_weechat
