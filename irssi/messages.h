// The messages you send and receive, through the IRC core: what irssi sends
// after cutting long lines ("server sendmsg"), actions (/me and /action,
// which irssi sends without that signal), and what it shows of received
// messages and actions. Notices are left alone.
#pragma once

#include "loaded_module.h"

namespace zorvek_irssi {

void AddMessageSignals(LoadedModule& loaded);
void RemoveMessageSignals();

}  // namespace zorvek_irssi
