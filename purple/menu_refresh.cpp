/*
 * Queues a main-loop callback that emits libpurple's "plugin-load" signal for the plug-in again.
 */
#include "menu_refresh.h"

#include <purple.h>

#include "preferences.h"

namespace zorvek_purple {

namespace {

gboolean RefreshMenus(gpointer) {
  PurplePlugin* plugin = purple_plugins_find_with_id(kPluginId);
  // The plug-in may have been unloaded while the timeout waited.
  if (plugin != nullptr && purple_plugin_is_loaded(plugin)) {
    purple_signal_emit(purple_plugins_get_handle(), "plugin-load", plugin);
  }
  // FALSE removes the timeout, so it fires once.
  return FALSE;
}

}  // namespace

void RefreshMenusSoon() { purple_timeout_add(0, RefreshMenus, nullptr); }

}  // namespace zorvek_purple
