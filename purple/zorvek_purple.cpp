// zorvek_purple: the libpurple plug-in that hosts user_zorvek, with its
// information, its preferences and what it does on load and unload.
#define PURPLE_PLUGINS

#include <purple.h>

#include <string>

#include "buddy_menu.h"
#include "conversation_menu.h"
#include "finch_title.h"
#include "later_line.h"
#include "message_signals.h"
#include "plugin_actions.h"
#include "preferences.h"
#include "purple_bridge.h"
#include "translation_commands.h"
#include "ui_link.h"

namespace {

using zorvek_purple::kModulePathPreference;

// What runs while the plug-in is loaded. Held by a plain pointer: a static
// owner's destructor would run at exit, after libpurple has shut down.
struct Loaded {
  zorvek_purple::PurpleBridge bridge;
  zorvek_purple::TranslationCommands commands;
  explicit Loaded(PurplePlugin* plugin) : bridge(plugin), commands(bridge) {}
};
Loaded* loaded = nullptr;

// Called for each key typed into the path: looks for nothing now.
void ModulePathChanged(const char*, PurplePrefType, gconstpointer, gpointer) {
  if (loaded != nullptr) loaded->bridge.ModulePlacesChanged();
}

// Loads even while the module cannot: its problem is told in the
// description and by every command, and is fixed by setting the module path
// or putting the file in place. libpurple's plugin->error stays unset, since
// a plug-in with an error cannot be loaded again in the same session.
gboolean Load(PurplePlugin* plugin) {
  loaded = new Loaded(plugin);
  zorvek_purple::ConnectMessageSignals(plugin, loaded->bridge);
  zorvek_purple::ConnectConversationMenu(plugin, loaded->bridge);
  zorvek_purple::ConnectBuddyMenu(plugin, loaded->bridge);
  zorvek_purple::ConnectFinchTitles(plugin, loaded->bridge);
  purple_prefs_connect_callback(plugin, kModulePathPreference, ModulePathChanged, nullptr);
  zorvek_purple::RegisterUiLink(plugin);
  return TRUE;
}

gboolean Unload(PurplePlugin* plugin) {
  purple_prefs_disconnect_by_handle(plugin);
  purple_signals_disconnect_by_handle(plugin);
  zorvek_purple::DropLinesNotWritten();
  zorvek_purple::RestoreFinchTitles();
  delete loaded;  // the commands first, then the module
  loaded = nullptr;
  return TRUE;
}

void AddInfo(PurplePluginPrefFrame* frame, const std::string& text) {
  PurplePluginPref* info = purple_plugin_pref_new_with_label(text.c_str());
  purple_plugin_pref_set_type(info, PURPLE_PLUGIN_PREF_INFO);
  purple_plugin_pref_frame_add(frame, info);
}

// Built each time the dialog opens: it says how the module stands then,
// looking for it again while it cannot run (a file put back, a path typed
// before). No underscore in the entry's label, which Pidgin reads as a
// mnemonic.
PurplePluginPrefFrame* PreferenceFrame(PurplePlugin*) {
  PurplePluginPrefFrame* frame = purple_plugin_pref_frame_new();
  purple_plugin_pref_frame_add(frame, purple_plugin_pref_new_with_label("Module"));
  if (loaded != nullptr) {
    loaded->bridge.Core().Session();
    AddInfo(frame, loaded->bridge.Core().ModuleStatus());
    loaded->bridge.Describe();
  }
  purple_plugin_pref_frame_add(
      frame, purple_plugin_pref_new_with_name_and_label(kModulePathPreference, "Path (empty: usual places):"));
  AddInfo(frame, "A path typed here is tried at the next message or command.");
  return frame;
}

PurplePluginUiInfo preference_info = {PreferenceFrame, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

PurplePluginInfo plugin_info = {
    PURPLE_PLUGIN_MAGIC,
    PURPLE_MAJOR_VERSION,
    PURPLE_MINOR_VERSION,
    PURPLE_PLUGIN_STANDARD,
    nullptr,  // no UI requirement: Pidgin, Finch and other libpurple clients
    0,
    nullptr,
    PURPLE_PRIORITY_DEFAULT,
    const_cast<char*>(zorvek_purple::kPluginId),
    const_cast<char*>("Zorvek Translator"),
    const_cast<char*>(ZORVEK_PURPLE_VERSION),
    const_cast<char*>("Chat in Zorvek: translates the messages you send and receive."),
    const_cast<char*>(
        "Translates instant messages between English and Zorvek, a language in which every letter stands for "
        "another, through the user_zorvek module.\n\n"
        "Each conversation and room has its own settings, kept across restarts: choose them in the "
        "conversation's menu (Zorvek), or type /zorvek_out 2 to send what you type in Zorvek and /zorvek_in 1 to "
        "show what you receive in English, as \"[Translated: ...]\"; 0 turns a direction off, and either command "
        "alone shows its setting. New conversations start with the defaults chosen in this plug-in's actions "
        "(none unless chosen).\n\n"
        "Where a conversation sends in Zorvek or English and the module cannot run, nothing is sent: the "
        "conversation says so, with your text as typed.\n\n"
        "To read what you send, your friend needs the module too."),
    const_cast<char*>("The user_zorvek developers"),
    nullptr,
    Load,
    Unload,
    nullptr,
    nullptr,
    nullptr,
    &preference_info,
    zorvek_purple::PluginActions,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// libpurple's entry point, found by this name; C linkage, or libpurple rejects the file.
extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin* plugin) {
  plugin->info = &plugin_info;
  zorvek_purple::AddPreferences();
  return purple_plugin_register(plugin);
}
