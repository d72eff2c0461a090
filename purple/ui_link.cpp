#include "ui_link.h"

#include <purple.h>

#include <string>

#include "bridge.h"
#include "conversation_keys.h"
#include "conversation_menu.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::Standing;

zorvek_bridge::ConversationState StateOf(PurpleBridge& bridge, PurpleConversation* conversation) {
  return bridge.Core().StateOf(KeyOf(conversation));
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
  PurpleMenuAction* submenu = ConversationZorvekMenu(*bridge, static_cast<PurpleConversation*>(conversation));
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
