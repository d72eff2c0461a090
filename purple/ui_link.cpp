/*
 * Answers three plug-in IPC calls about a conversation: its indicator text, its standing and its
 * menu items. The first two read the state from the loaded bridge's core at each call; the third
 * builds the submenu and hands over its items. Every handler takes and returns pointers to match
 * its marshaller, so the standing travels as an integer inside the pointer.
 */
#include "ui_link.h"

#include <purple.h>

#include <string>

#include "bridge.h"
#include "conversation_keys.h"
#include "menus.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::Standing;

zorvek_bridge::ConversationState ReadState(PurpleBridge& bridge, PurpleConversation* conversation) {
  return bridge.Core().StateOf(MakeKey(conversation));
}

gpointer AnswerIndicatorText(gpointer conversation, gpointer) {
  // Static, so that the characters outlive the return; a later call overwrites them, and a caller
  // that keeps the text must copy it.
  static std::string text;
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || conversation == nullptr) return nullptr;
  text = zorvek_bridge::IndicatorText(ReadState(*bridge, static_cast<PurpleConversation*>(conversation)));
  return text.data();
}

gpointer AnswerStanding(gpointer conversation, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  // Off is 0, hence a null pointer: the value alone does not tell a missing bridge from a
  // conversation that is off.
  if (bridge == nullptr || conversation == nullptr) return GINT_TO_POINTER(kStandingOff);
  switch (ReadState(*bridge, static_cast<PurpleConversation*>(conversation)).standing) {
    case Standing::kOff:
      break;
    case Standing::kOn:
      return GINT_TO_POINTER(kStandingOn);
    case Standing::kCannotRun:
      return GINT_TO_POINTER(kStandingCannotRun);
  }
  return GINT_TO_POINTER(kStandingOff);
}

gpointer AnswerMenuActions(gpointer conversation, gpointer) {
  if (conversation == nullptr) return nullptr;
  PurpleMenuAction* submenu = BuildConversationMenu(static_cast<PurpleConversation*>(conversation));
  if (submenu == nullptr) return nullptr;
  GList* items = submenu->children;
  // Detached first, so that only the enclosing action is freed here and the items pass to the
  // caller intact.
  submenu->children = nullptr;
  purple_menu_action_free(submenu);
  return items;
}

// Makes a new value for each registration, because libpurple takes ownership of it and frees it
// with the call.
PurpleValue* MakeConversationValue() { return purple_value_new(PURPLE_TYPE_SUBTYPE, PURPLE_SUBTYPE_CONVERSATION); }

}  // namespace

void RegisterUiLink(PurplePlugin* plugin) {
  purple_plugin_ipc_register(plugin, kIndicatorTextCall, PURPLE_CALLBACK(AnswerIndicatorText),
                             purple_marshal_POINTER__POINTER, purple_value_new(PURPLE_TYPE_STRING), 1,
                             MakeConversationValue());
  purple_plugin_ipc_register(plugin, kStandingCall, PURPLE_CALLBACK(AnswerStanding), purple_marshal_POINTER__POINTER,
                             purple_value_new(PURPLE_TYPE_INT), 1, MakeConversationValue());
  purple_plugin_ipc_register(plugin, kMenuActionsCall, PURPLE_CALLBACK(AnswerMenuActions),
                             purple_marshal_POINTER__POINTER, purple_value_new(PURPLE_TYPE_POINTER), 1,
                             MakeConversationValue());
}

}  // namespace zorvek_purple
