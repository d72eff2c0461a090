// The commands of *zorvek: "in" and "out" to read or set a target's
// settings (the module's own commands, whose replies are shown as they are),
// "clear" to set both to None without the module, "show" for every target's
// settings, and "help".
#pragma once

#include "network_context.h"

namespace zorvek_znc {

// Registers the commands with their help texts; they act on `context`.
void AddTranslationCommands(NetworkContext& context);

}  // namespace zorvek_znc
