// zorvek_purple: the libpurple plug-in that hosts user_zorvek, with its
// information, its preference and what it does on load and unload.
#define PURPLE_PLUGINS

#include <purple.h>

#include <memory>
#include <string>

#include "bridge_module.h"
#include "message_signals.h"
#include "module_location.h"
#include "translation_commands.h"

namespace {

constexpr const char* kPreferenceFolder = "/plugins/core/zorvek_purple";
constexpr const char* kModulePathPreference = "/plugins/core/zorvek_purple/module_path";

// What runs while the plug-in is loaded. Held by a plain pointer: a static
// owner's destructor would run at exit, after libpurple has shut down.
struct Bridge {
  std::unique_ptr<zorvek_purple::BridgeModule> module;
  std::unique_ptr<zorvek_purple::TranslationCommands> commands;
};
Bridge* loaded_bridge = nullptr;

void SetLoadError(PurplePlugin* plugin, const std::string& error) {
  g_free(plugin->error);
  plugin->error = g_strdup(error.c_str());
  purple_debug_error("zorvek_purple", "%s\n", error.c_str());
}

gboolean Load(PurplePlugin* plugin) {
  const char* preference = purple_prefs_get_string(kModulePathPreference);
  const std::filesystem::path path = zorvek_purple::ChooseModulePath(preference != nullptr ? preference : "",
                                                                     plugin->path != nullptr ? plugin->path : "");
  std::string error;
  std::unique_ptr<zorvek_purple::BridgeModule> module = zorvek_purple::BridgeModule::Start(path, error);
  if (module == nullptr) {
    SetLoadError(plugin, error);
    return FALSE;
  }
  g_free(plugin->error);
  plugin->error = nullptr;
  auto* bridge = new Bridge{std::move(module), nullptr};
  bridge->commands = std::make_unique<zorvek_purple::TranslationCommands>(*bridge->module);
  zorvek_purple::ConnectMessageSignals(plugin, *bridge->module);
  loaded_bridge = bridge;
  purple_debug_info("zorvek_purple", "loaded %s\n", path.string().c_str());
  return TRUE;
}

gboolean Unload(PurplePlugin* plugin) {
  zorvek_purple::DisconnectMessageSignals(plugin);
  delete loaded_bridge;  // commands first, then the module
  loaded_bridge = nullptr;
  return TRUE;
}

PurplePluginPrefFrame* PreferenceFrame(PurplePlugin*) {
  PurplePluginPrefFrame* frame = purple_plugin_pref_frame_new();
  // Short texts: Pidgin gives the dialog no line wrapping. No underscore in
  // the entry's label, which Pidgin reads as a mnemonic.
  purple_plugin_pref_frame_add(frame, purple_plugin_pref_new_with_label("Module file, read on the next load"));
  purple_plugin_pref_frame_add(
      frame, purple_plugin_pref_new_with_name_and_label(kModulePathPreference, "Path (empty: the default):"));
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
    const_cast<char*>("core-zorvek_purple"),
    const_cast<char*>("Zorvek Translator"),
    const_cast<char*>(ZORVEK_PURPLE_VERSION),
    const_cast<char*>("Chat in Zorvek: translates the messages you send and receive."),
    const_cast<char*>(
        "Translates instant messages between English and Zorvek, a language in which every letter stands for "
        "another, through the user_zorvek module.\n\n"
        "/zorvek_out 2 sends what you type in Zorvek; /zorvek_in 1 shows what you receive in English, as "
        "\"[Translated: ...]\". 0 turns a direction off; either command alone shows its setting. The settings "
        "apply to all accounts and conversations, and start off each time the plug-in is loaded.\n\n"
        "To read what you send, your friend needs the module too."),
    const_cast<char*>("The user_zorvek developers"),
    nullptr,
    Load,
    Unload,
    nullptr,
    nullptr,
    nullptr,
    &preference_info,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// libpurple's entry point, found by this name; C linkage, or libpurple rejects the file.
extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin* plugin) {
  plugin->info = &plugin_info;
  purple_prefs_add_none(kPreferenceFolder);
  purple_prefs_add_string(kModulePathPreference, "");
  return purple_plugin_register(plugin);
}
