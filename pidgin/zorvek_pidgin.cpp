// zorvek_pidgin: the Pidgin plug-in that shows, in each conversation window,
// how its conversation stands with Zorvek. Pidgin only (GTK 2); the
// translation itself is the core plug-in's, loaded first as a dependency,
// so Finch and other libpurple clients run the core without this.
#define PURPLE_PLUGINS

#include <purple.h>

// Pidgin's headers declare C functions without saying so.
extern "C" {
#include <gtkconv.h>
#include <gtkplugin.h>
}

#include "indicator.h"
#include "preferences.h"

namespace {

constexpr const char* kPluginId = "gtk-zorvek_pidgin";

// A handler for a signal with these arguments, which it does not need.
template <typename... Arguments>
void Refresh(Arguments...) {
  zorvek_pidgin::RefreshIndicatorsSoon();
}

// The core announces itself again when a setting changes, so that menus
// are rebuilt; the indicators follow it.
void PluginLoaded(PurplePlugin* plugin, gpointer) {
  if (plugin != nullptr && plugin->info != nullptr && g_strcmp0(plugin->info->id, zorvek_purple::kPluginId) == 0) {
    Refresh();
  }
}

gboolean Load(PurplePlugin* plugin) {
  purple_signal_connect(purple_plugins_get_handle(), "plugin-load", plugin, PURPLE_CALLBACK(PluginLoaded), nullptr);
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "conversation-created", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleConversation*, gpointer>)), nullptr);
  // The module's standing can change at any message: each tries to load it
  // while it cannot run.
  purple_signal_connect(conversations, "sending-im-msg", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleAccount*, const char*, char**, gpointer>)), nullptr);
  purple_signal_connect(conversations, "sent-im-msg", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleAccount*, const char*, const char*, gpointer>)), nullptr);
  purple_signal_connect(
      conversations, "received-im-msg", plugin,
      PURPLE_CALLBACK((Refresh<PurpleAccount*, char*, char*, PurpleConversation*, PurpleMessageFlags, gpointer>)),
      nullptr);
  purple_signal_connect(conversations, "sending-chat-msg", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleAccount*, char**, int, gpointer>)), nullptr);
  purple_signal_connect(conversations, "sent-chat-msg", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleAccount*, const char*, int, gpointer>)), nullptr);
  purple_signal_connect(
      conversations, "received-chat-msg", plugin,
      PURPLE_CALLBACK((Refresh<PurpleAccount*, char*, char*, PurpleConversation*, PurpleMessageFlags, gpointer>)),
      nullptr);
  // A conversation shown in a window, a tab chosen, a tab moved to another window.
  void* windows = pidgin_conversations_get_handle();
  purple_signal_connect(windows, "conversation-displayed", plugin,
                        PURPLE_CALLBACK((Refresh<PidginConversation*, gpointer>)), nullptr);
  purple_signal_connect(windows, "conversation-switched", plugin,
                        PURPLE_CALLBACK((Refresh<PurpleConversation*, gpointer>)), nullptr);
  purple_signal_connect(windows, "conversation-dragging", plugin,
                        PURPLE_CALLBACK((Refresh<PidginWindow*, PidginWindow*, gpointer>)), nullptr);
  // The module path and every conversation's settings, however changed.
  purple_prefs_connect_callback(plugin, zorvek_purple::kPreferenceFolder,
                                Refresh<const char*, PurplePrefType, gconstpointer, gpointer>, nullptr);
  Refresh();
  return TRUE;
}

gboolean Unload(PurplePlugin* plugin) {
  purple_prefs_disconnect_by_handle(plugin);
  purple_signals_disconnect_by_handle(plugin);
  zorvek_pidgin::RemoveIndicators();
  return TRUE;
}

PurplePluginInfo plugin_info = {
    .magic = PURPLE_PLUGIN_MAGIC,           // the plug-in ABI this was built for
    .major_version = PURPLE_MAJOR_VERSION,  // the libpurple it was built against
    .minor_version = PURPLE_MINOR_VERSION,
    .type = PURPLE_PLUGIN_STANDARD,                           // neither a protocol nor a loader
    .ui_requirement = const_cast<char*>(PIDGIN_PLUGIN_TYPE),  // Pidgin only: Finch refuses it
    .flags = 0,                                               // listed in Pidgin's plug-in list
    .dependencies = nullptr,                                  // the core plug-in, set at init
    .priority = PURPLE_PRIORITY_DEFAULT,                      // the usual
    .id = const_cast<char*>(kPluginId),
    .name = const_cast<char*>("Zorvek Indicator"),  // in the plug-in list
    .version = const_cast<char*>(ZORVEK_PIDGIN_VERSION),
    .summary = const_cast<char*>("Shows in each conversation window how its conversation stands with Zorvek."),
    .description = const_cast<char*>(  // in the plug-in's details
        "Shows, beside the menus of each conversation window, how its conversation (the open tab) stands with "
        "Zorvek Translator: \"Zorvek: off\", \"Zorvek: sending\", \"Zorvek: receiving\", \"Zorvek: both ways\", "
        "or, in white on red, \"Zorvek: cannot run\" when the conversation asks for a translation and the module "
        "cannot make it, so nothing is sent. A click on it opens the conversation's Zorvek menu.\n\n"
        "Needs Zorvek Translator, which Pidgin loads with it."),
    .author = const_cast<char*>("The user_zorvek developers"),
    .homepage = nullptr,           // none
    .load = Load,                  // when the user enables it, or at start when enabled
    .unload = Unload,              // when disabled, or at exit
    .destroy = nullptr,            // nothing to free when libpurple forgets it
    .ui_info = nullptr,            // no settings page
    .extra_info = nullptr,         // only for protocols and loaders
    .prefs_info = nullptr,         // no settings dialog
    .actions = nullptr,            // no actions: the core plug-in has them
    ._purple_reserved1 = nullptr,  // reserved
    ._purple_reserved2 = nullptr,  // reserved
    ._purple_reserved3 = nullptr,  // reserved
    ._purple_reserved4 = nullptr,  // reserved
};

}  // namespace

// libpurple's entry point, found by this name; C linkage, or libpurple rejects the file.
extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin* plugin) {
  if (plugin_info.dependencies == nullptr) {
    plugin_info.dependencies = g_list_append(nullptr, const_cast<char*>(zorvek_purple::kPluginId));
  }
  plugin->info = &plugin_info;
  return purple_plugin_register(plugin);
}
