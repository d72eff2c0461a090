// The status bar item "zorvek": how the window's conversation stands, as
// the core's indicator says it ("Zorvek: both ways", "Zorvek: cannot run" in
// irssi's error colour), nothing in a window of no IRC channel or query.
// Added with /statusbar window add zorvek.
#pragma once

#include "loaded_module.h"

namespace zorvek_irssi {

inline constexpr const char* kStatusItemName = "zorvek";

void AddStatusItem(LoadedModule& loaded);
void RemoveStatusItem();

// Draws the item again in every status bar that shows it.
void RedrawStatusItem();

}  // namespace zorvek_irssi
