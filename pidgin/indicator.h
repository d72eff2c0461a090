// The indicator in each conversation window's menu tray: how the window's
// active conversation stands with Zorvek, and a click away from its Zorvek
// menu.
#pragma once

namespace zorvek_pidgin {

// Brings every window's indicator up to date from the main loop, once for
// any number of calls before it runs: a change may be announced by several
// signals, and a new conversation is placed in its window only after
// libpurple announces it.
void RefreshIndicatorsSoon();

// Takes every indicator away (the plug-in unloads).
void RemoveIndicators();

}  // namespace zorvek_pidgin
