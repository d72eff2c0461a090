// Nick changes: a query's settings follow its nick, by the IRC core's rule.
#pragma once

#include "loaded_module.h"

namespace zorvek_irssi {

void AddNickSignal(LoadedModule& loaded);
void RemoveNickSignal();

}  // namespace zorvek_irssi
