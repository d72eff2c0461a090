// A conversation's state in its window's title ("bob (Zorvek: sending)"),
// as Finch shows it: Finch has no room for an indicator of a plug-in's own.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

// "bob (Zorvek: sending)" for the title "bob" and the indicator's text.
std::string AddStateToTitle(std::string_view title, std::string_view indicator);

// `title` without the state AddStateToTitle() put after it, if any.
std::string RemoveStateFromTitle(std::string_view title);

// When the client is Finch, keeps every conversation's title showing its
// state, for `owner` (the plug-in's handle): at its start, when libpurple
// sets the title again, and whenever the menus are refreshed (a setting or
// the module's state changed). Finch draws the title as it opens the
// conversation's window, and again only when the buddy's typing state
// changes.
void ConnectFinchTitles(void* owner);

// Puts every conversation's plain title back: the plug-in unloads.
void RestoreFinchTitles();

}  // namespace zorvek_purple
