// The module's hooks on every IM and chat message libpurple sends and
// receives, through libpurple's core conversation signals.
#pragma once

#include "bridge_module.h"

namespace zorvek_purple {

// Connects the four signals for `owner` (the plug-in's handle); libpurple
// disconnects them when the plug-in unloads, and DisconnectMessageSignals
// does so earlier.
void ConnectMessageSignals(void* owner, BridgeModule& module);
void DisconnectMessageSignals(void* owner);

}  // namespace zorvek_purple
