/*
 * Fetches a conversation's indicator and menu items from the core plug-in through named IPC calls.
 * Each query looks the core up afresh, so a core unloaded in between gives an empty answer, not a
 * stale pointer. The menu list belongs to the caller, who returns it to FreeMenuActions.
 */
#include "core_link.h"

#include <purple.h>

#include "preferences.h"
#include "ui_link.h"

namespace zorvek_pidgin {

namespace {

// A plug-in that is known but not enabled is still found by its id, hence the second check.
PurplePlugin* LoadedCore() {
  PurplePlugin* core = purple_plugins_find_with_id(zorvek_purple::kPluginId);
  return core != nullptr && purple_plugin_is_loaded(core) ? core : nullptr;
}

}  // namespace

std::optional<Indicator> IndicatorOf(PurpleConversation* conversation) {
  PurplePlugin* core = LoadedCore();
  if (core == nullptr) return std::nullopt;
  gboolean ok = FALSE;
  const auto* text =
      static_cast<const char*>(purple_plugin_ipc_call(core, zorvek_purple::kIndicatorTextCall, &ok, conversation));
  if (!ok || text == nullptr) return std::nullopt;
  Indicator indicator{text};
  const int standing = GPOINTER_TO_INT(purple_plugin_ipc_call(core, zorvek_purple::kStandingCall, &ok, conversation));
  if (!ok) return std::nullopt;
  // Any other value leaves the default, kOff.
  if (standing == zorvek_purple::kStandingOn) indicator.standing = Indicator::Standing::kOn;
  if (standing == zorvek_purple::kStandingCannotRun) indicator.standing = Indicator::Standing::kCannotRun;
  return indicator;
}

GList* MenuActionsOf(PurpleConversation* conversation) {
  PurplePlugin* core = LoadedCore();
  if (core == nullptr) return nullptr;
  gboolean ok = FALSE;
  auto* actions = static_cast<GList*>(purple_plugin_ipc_call(core, zorvek_purple::kMenuActionsCall, &ok, conversation));
  return ok ? actions : nullptr;
}

// purple_menu_action_free() frees an action's own fields only.
void FreeMenuActions(GList* actions) {
  // A null entry marks a separator. Children go first, because their pointer is lost once the
  // parent is freed.
  for (GList* node = actions; node != nullptr; node = node->next) {
    auto* action = static_cast<PurpleMenuAction*>(node->data);
    if (action == nullptr) continue;
    FreeMenuActions(action->children);
    purple_menu_action_free(action);
  }
  g_list_free(actions);
}

}  // namespace zorvek_pidgin
