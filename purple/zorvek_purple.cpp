// zorvek_purple: the libpurple plug-in that hosts user_zorvek, with its
// information and what it does on load and unload.
#define PURPLE_PLUGINS

#include <purple.h>

#include "menus.h"
#include "message_signals.h"
#include "preferences.h"
#include "purple_bridge.h"
#include "renames.h"
#include "system_lines.h"
#include "titles.h"
#include "translation_commands.h"
#include "ui_link.h"

namespace {

// What runs while the plug-in is loaded. Held by a plain pointer: a static
// owner's destructor would run at exit, after libpurple has shut down.
struct Loaded {
  zorvek_purple::PurpleBridge bridge;
  zorvek_purple::TranslationCommands commands;
  explicit Loaded(PurplePlugin* plugin) : bridge(plugin) {}
};
Loaded* loaded = nullptr;

// Loads even while the module cannot: its problem is told in the
// description and by every command, and is fixed by setting the module path
// or putting the file in place. libpurple's plugin->error stays unset, since
// a plug-in with an error cannot be loaded again in the same session.
gboolean Load(PurplePlugin* plugin) {
  loaded = new Loaded(plugin);
  zorvek_purple::ConnectMessageSignals(plugin);
  zorvek_purple::ConnectMenus(plugin);
  zorvek_purple::ConnectFinchTitles(plugin);
  zorvek_purple::FollowRenames(plugin);
  zorvek_purple::WatchModulePath(plugin);
  zorvek_purple::RegisterUiLink(plugin);
  return TRUE;
}

gboolean Unload(PurplePlugin* plugin) {
  purple_prefs_disconnect_by_handle(plugin);
  purple_signals_disconnect_by_handle(plugin);
  zorvek_purple::DropLinesNotWritten();
  zorvek_purple::RestoreFinchTitles();
  zorvek_purple::StopFollowingRenames();
  delete loaded;  // the commands first, then the module
  loaded = nullptr;
  return TRUE;
}

PurplePluginUiInfo preference_info = {
    .get_plugin_pref_frame = zorvek_purple::BuildPreferenceFrame,  // the settings dialog, built as it opens
    .page_num = 0,                                                 // reserved
    .frame = nullptr,                                              // reserved
    ._purple_reserved1 = nullptr,                                  // reserved
    ._purple_reserved2 = nullptr,                                  // reserved
    ._purple_reserved3 = nullptr,                                  // reserved
    ._purple_reserved4 = nullptr,                                  // reserved
};

PurplePluginInfo plugin_info = {
    .magic = PURPLE_PLUGIN_MAGIC,           // the plug-in ABI this was built for
    .major_version = PURPLE_MAJOR_VERSION,  // the libpurple it was built against
    .minor_version = PURPLE_MINOR_VERSION,
    .type = PURPLE_PLUGIN_STANDARD,                     // neither a protocol nor a loader
    .ui_requirement = nullptr,                          // none: Pidgin, Finch and other libpurple clients
    .flags = 0,                                         // listed in the client's plug-in list
    .dependencies = nullptr,                            // none
    .priority = PURPLE_PRIORITY_DEFAULT,                // the usual
    .id = const_cast<char*>(zorvek_purple::kPluginId),  // the menus' refresh and Pidgin's indicator find it by this
    .name = const_cast<char*>("Zorvek Translator"),     // in the plug-in list
    .version = const_cast<char*>(ZORVEK_PURPLE_VERSION),
    .summary = const_cast<char*>("Chat in Zorvek: translates the messages you send and receive."),
    // In the plug-in's details, after how the module stands (PurpleBridge keeps that line up to date).
    .description = const_cast<char*>(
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
    .author = const_cast<char*>("The user_zorvek developers"),
    .homepage = nullptr,                           // none
    .load = Load,                                  // when the user enables it, or at start when enabled
    .unload = Unload,                              // when disabled, or at exit
    .destroy = nullptr,                            // nothing to free when libpurple forgets it
    .ui_info = nullptr,                            // no settings page of one client's own
    .extra_info = nullptr,                         // only for protocols and loaders
    .prefs_info = &preference_info,                // the settings dialog, in every client
    .actions = zorvek_purple::BuildPluginActions,  // the defaults for new conversations
    ._purple_reserved1 = nullptr,                  // reserved
    ._purple_reserved2 = nullptr,                  // reserved
    ._purple_reserved3 = nullptr,                  // reserved
    ._purple_reserved4 = nullptr,                  // reserved
};

// Runs once, as libpurple finds the plug-in: its preferences exist before it loads.
void Init(PurplePlugin*) { zorvek_purple::AddPreferences(); }

}  // namespace

// libpurple's entry point, purple_init_plugin(); C linkage, or libpurple does
// not find it.
extern "C" {
PURPLE_INIT_PLUGIN(zorvek_purple, Init, plugin_info)
}
