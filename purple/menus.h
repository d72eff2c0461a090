// The plug-in's menus, each offering the same choices, marked by the
// settings they set: the "Zorvek" submenu of every conversation's menu
// (libpurple's conversation-extended-menu: Pidgin's Conversation > More,
// Finch's conversation menu) and, in Finch, of each buddy's and room's on the
// buddy list; and the plug-in's own actions (Pidgin: Tools > Zorvek
// Translator; Finch: Actions), the settings new conversations start with.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "translation_settings.h"

typedef struct _GList GList;
typedef struct _PurpleConversation PurpleConversation;
typedef struct _PurpleMenuAction PurpleMenuAction;
typedef struct _PurplePlugin PurplePlugin;

namespace zorvek_purple {

struct Choice {
  bool outgoing;  // sets what is sent, else what is shown of what is received
  zorvek_bridge::State state;
  std::string_view menu_label;    // in a conversation's menu
  std::string_view action_label;  // after "New conversations: " in the plug-in's actions
};

// The choices in their order; "Show the original too" follows them.
inline constexpr std::array<Choice, 6> kChoices{{
    {true, zorvek_bridge::State::ToZorvek, "Send in Zorvek", "send in Zorvek"},
    {true, zorvek_bridge::State::ToEnglish, "Send in English", "send in English"},
    {true, zorvek_bridge::State::None, "Send as typed", "send as typed"},
    {false, zorvek_bridge::State::ToEnglish, "Show received in English", "show received in English"},
    {false, zorvek_bridge::State::ToZorvek, "Show received in Zorvek", "show received in Zorvek"},
    {false, zorvek_bridge::State::None, "Show received as it came", "show received as it came"},
}};

// What a menu choice made, in the menu's own words, for the IM with `who`
// (or the room `who`, when `room`): "Now sending in Zorvek to bob", "Now
// showing bob's messages in English".
std::string DescribeChoice(const Choice& choice, std::string_view who, bool room);
// The same for "Show the original too", now `on` or off.
std::string DescribeShowOriginal(bool on, std::string_view who, bool room);

// The Zorvek submenu for `conversation`, its items acting on it.
PurpleMenuAction* BuildConversationMenu(PurpleConversation* conversation);

// Connects the conversations' menus for `owner` (the plug-in's handle), and
// the buddy list's unless the client is Pidgin, which has the submenu in
// each conversation's own menu and would show it twice; libpurple
// disconnects them when the plug-in unloads.
void ConnectMenus(void* owner);

// The plug-in's actions, the current defaults marked; for
// PurplePluginInfo.actions.
GList* BuildPluginActions(PurplePlugin* plugin, void* context);

// Pidgin and Finch build a conversation's menu and the plug-in's actions
// when a conversation opens or a plug-in loads, and keep them; announcing
// the plug-in again has them rebuilt with the current marks. Runs from the
// main loop, since the menu whose item was chosen is still in use.
void RefreshMenusSoon();

}  // namespace zorvek_purple
