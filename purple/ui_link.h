// What a plug-in for one client's own windows (Pidgin's indicator) asks of
// this plug-in, through libpurple's plug-in IPC, so that it shares no
// symbols with it: each conversation's indicator, and the Zorvek menu it
// opens.
#pragma once

typedef struct _PurplePlugin PurplePlugin;

namespace zorvek_purple {

// PurpleConversation* -> const char*: the conversation's indicator text
// ("Zorvek: off", "Zorvek: sending", ...), valid until the next call.
inline constexpr const char* kIndicatorTextCall = "indicator-text";
// PurpleConversation* -> int, in the pointer (GPOINTER_TO_INT): how the
// conversation stands, one of the three below.
inline constexpr const char* kStandingCall = "indicator-standing";
inline constexpr int kStandingOff = 0;        // no translation asked for
inline constexpr int kStandingOn = 1;         // a translation asked for, and the module runs
inline constexpr int kStandingCannotRun = 2;  // a translation asked for, and the module cannot run
// PurpleConversation* -> GList* of PurpleMenuAction: the items of the
// conversation's Zorvek submenu, each called back with the conversation.
// The caller frees the list, each action and its children.
inline constexpr const char* kMenuActionsCall = "menu-actions";

// Registers the calls on `plugin`; libpurple drops them when it unloads.
void RegisterUiLink(PurplePlugin* plugin);

}  // namespace zorvek_purple
