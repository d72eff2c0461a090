#include "ui_link.h"

#include <purple.h>

#include <optional>
#include <string>

#include "bridge.h"
#include "conversation_keys.h"
#include "purple_bridge.h"
#include "zorvek_menu.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::Standing;
using zorvek_bridge::State;

// How `conversation` stands, from its settings and whether the module ran
// at its last try (the plug-in tries at load and at every change of the
// module path, so that try is current).
zorvek_bridge::ConversationState StateOf(PurpleBridge& bridge, PurpleConversation* conversation) {
  zorvek_bridge::ConversationState state{bridge.Settings().SettingsOf(KeyOf(conversation)), Standing::kOff};
  if (state.settings.outgoing != State::None || state.settings.incoming != State::None) {
    state.standing = bridge.Problem().empty() ? Standing::kOn : Standing::kCannotRun;
  }
  return state;
}

// An item's callback, called by the client as cb(conversation, data).
void Chosen(PurpleConversation* conversation, gpointer data) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const std::optional<std::size_t> item = ItemOf(data);
  if (bridge == nullptr || conversation == nullptr || !item) return;
  Choose(*bridge, *item, KeyOf(conversation), conversation);
}

gpointer IndicatorText(gpointer conversation, gpointer) {
  static std::string text;
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || conversation == nullptr) return nullptr;
  text = zorvek_bridge::IndicatorText(StateOf(*bridge, static_cast<PurpleConversation*>(conversation)));
  return text.data();
}

gpointer StandingOf(gpointer conversation, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || conversation == nullptr) return GINT_TO_POINTER(kStandingOff);
  switch (StateOf(*bridge, static_cast<PurpleConversation*>(conversation)).standing) {
    case Standing::kOff:
      break;
    case Standing::kOn:
      return GINT_TO_POINTER(kStandingOn);
    case Standing::kCannotRun:
      return GINT_TO_POINTER(kStandingCannotRun);
  }
  return GINT_TO_POINTER(kStandingOff);
}

gpointer MenuActions(gpointer conversation, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || conversation == nullptr) return nullptr;
  const zorvek_bridge::Settings settings =
      bridge->Settings().SettingsOf(KeyOf(static_cast<PurpleConversation*>(conversation)));
  PurpleMenuAction* submenu = ZorvekMenu(settings, PURPLE_CALLBACK(Chosen));
  GList* items = submenu->children;
  submenu->children = nullptr;
  purple_menu_action_free(submenu);
  return items;
}

PurpleValue* ConversationValue() { return purple_value_new(PURPLE_TYPE_SUBTYPE, PURPLE_SUBTYPE_CONVERSATION); }

}  // namespace

void RegisterUiLink(PurplePlugin* plugin) {
  purple_plugin_ipc_register(plugin, kIndicatorTextCall, PURPLE_CALLBACK(IndicatorText),
                             purple_marshal_POINTER__POINTER, purple_value_new(PURPLE_TYPE_STRING), 1,
                             ConversationValue());
  purple_plugin_ipc_register(plugin, kStandingCall, PURPLE_CALLBACK(StandingOf), purple_marshal_POINTER__POINTER,
                             purple_value_new(PURPLE_TYPE_INT), 1, ConversationValue());
  purple_plugin_ipc_register(plugin, kMenuActionsCall, PURPLE_CALLBACK(MenuActions), purple_marshal_POINTER__POINTER,
                             purple_value_new(PURPLE_TYPE_POINTER), 1, ConversationValue());
}

}  // namespace zorvek_purple
