// Settings that follow a conversation libpurple renames: an IRC query when
// the other side changes nick (libpurple renames the IM to the new nick).
#pragma once

namespace zorvek_purple {

// Keeps each open conversation's key, for `owner` (the plug-in's handle),
// and when a rename changes it hands the settings on by the core's rule
// (Bridge::OnRename), telling the conversation; libpurple disconnects the
// signals when the plug-in unloads.
void FollowRenames(void* owner);

// Forgets the keys kept: the plug-in unloads.
void StopFollowingRenames();

}  // namespace zorvek_purple
