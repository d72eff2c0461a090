// Every IM and room message libpurple sends and receives, through the
// module by the conversation's own settings, by libpurple's core
// conversation signals.
#pragma once

namespace zorvek_purple {

// Connects the four signals for `owner` (the plug-in's handle); libpurple
// disconnects them when the plug-in unloads.
void ConnectMessageSignals(void* owner);

}  // namespace zorvek_purple
