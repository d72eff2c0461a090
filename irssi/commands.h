// The module's commands: /zorvek_in and /zorvek_out, the module's own, for
// the window's channel or query; /zorvek (status, module PATH) for what
// works without the module; and /help for them where irssi's help path has
// no file of theirs (a one-user install keeps them in irssi's folder).
#pragma once

#include "loaded_module.h"

namespace zorvek_irssi {

void BindCommands(LoadedModule& loaded);
void UnbindCommands();

// Says in the status window what is wrong with user_zorvek and the way
// out, if anything is.
void ShowModuleStatus(LoadedModule& loaded);

}  // namespace zorvek_irssi
