// Finch shows a conversation's state in its window's title ("bob (Zorvek:
// sending)"), as Finch has no room for an indicator of a plug-in's own.
#pragma once

namespace zorvek_purple {

class PurpleBridge;

// When the client is Finch, keeps every conversation's title showing its
// state: at its start, when libpurple sets the title again, and whenever the
// menus are refreshed (a setting or the module's state changed). Finch draws
// the title as it opens the conversation's window, and again only when the
// buddy's typing state changes.
void ConnectFinchTitles(void* owner, PurpleBridge& bridge);

// Puts every conversation's plain title back: the plug-in unloads.
void RestoreFinchTitles();

}  // namespace zorvek_purple
