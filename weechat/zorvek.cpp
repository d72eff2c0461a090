// zorvek: the WeeChat plug-in that hosts user_zorvek, with its information
// and what it does on load and unload.
#include "weechat_api.h"

#include <filesystem>
#include <optional>
#include <string>

#include "bar_item.h"
#include "buffers.h"
#include "commands.h"
#include "loaded_plugin.h"
#include "message_modifiers.h"
#include "nick_changes.h"

struct t_weechat_plugin* weechat_plugin = nullptr;

namespace {

// What runs while the plug-in is loaded. Held by a plain pointer: WeeChat
// unloads the plug-in before the process exits, and the module must be shut
// down then, not by a static destructor afterwards.
zorvek_weechat::LoadedPlugin* loaded = nullptr;
t_gui_bar_item* settings_item = nullptr;

// Says in the core buffer how the module stands. At load only a problem is
// told, in a line, with where the whole of it is told; once its path is set,
// the whole: where it was loaded from, or every place looked in and why.
void ShowModuleStatus(zorvek_weechat::LoadedPlugin& plugin, bool at_load) {
  const std::string status = plugin.bridge.ModuleStatus();  // one try, never two
  if (plugin.module->Peek() != nullptr) {
    if (!at_load) zorvek_weechat::PrintLine(nullptr, status);
  } else if (at_load) {
    zorvek_weechat::PrintError(nullptr, "Zorvek cannot run (" + plugin.module->Reason() + "; see " +
                                            zorvek_weechat::WeeChatWords().details + ").");
  } else {
    zorvek_weechat::PrintError(nullptr, status);
  }
  plugin.NoteModuleState();
}

}  // namespace

// WeeChat finds these by name; the version script exports exactly them.
#pragma GCC visibility push(default)

WEECHAT_PLUGIN_NAME("zorvek")
WEECHAT_PLUGIN_DESCRIPTION("Chat in Zorvek: translates the messages you send and receive (user_zorvek)")
WEECHAT_PLUGIN_AUTHOR("the user_zorvek authors")
WEECHAT_PLUGIN_VERSION(ZORVEK_WEECHAT_VERSION)
WEECHAT_PLUGIN_LICENSE("MIT")

// The arguments of /plugin load are only WeeChat's own "name:option" words,
// so the module is found by the plug-in's location or the option.
int weechat_plugin_init(struct t_weechat_plugin* plugin, int, char*[]) {
  weechat_plugin = plugin;
  loaded = new zorvek_weechat::LoadedPlugin(plugin->filename != nullptr ? plugin->filename : "");
  loaded->config.module_path_changed = [] {
    loaded->bridge.ModulePlacesChanged();
    ShowModuleStatus(*loaded, false);
  };
  loaded->config.settings_changed = [](std::string_view key, std::optional<zorvek_bridge::Settings> settings) {
    // An option removed: the defaults, told to the bridge only where it holds
    // others, so that a conversation it never chose for stays without its own.
    if (settings) {
      loaded->bridge.Choose(key, *settings);
    } else if (loaded->bridge.SettingsOf(key) != loaded->bridge.Defaults()) {
      loaded->bridge.Choose(key, loaded->bridge.Defaults());
    }
    weechat_bar_item_update(zorvek_weechat::kBarItemName);
  };
  loaded->config.MoveOldOptions();
  zorvek_weechat::HookTranslationCommands(*loaded);
  zorvek_weechat::HookMessageModifiers(*loaded);
  zorvek_weechat::HookNickChanges(*loaded);
  settings_item = zorvek_weechat::AddSettingsBarItem(*loaded);
  // Loaded now, so a missing module is reported at once; the plug-in stays
  // loaded, and setting the option or putting the file in place loads it.
  ShowModuleStatus(*loaded, true);
  return WEECHAT_RC_OK;
}

int weechat_plugin_end(struct t_weechat_plugin*) {
  // Nothing may call into the plug-in once it is gone.
  weechat_unhook_all(nullptr);
  if (settings_item != nullptr) weechat_bar_item_remove(settings_item);
  settings_item = nullptr;
  // As WeeChat does with its own files at /quit, unless told not to.
  t_config_option* save = weechat_config_get("weechat.look.save_config_on_exit");
  if (save == nullptr || weechat_config_boolean(save)) loaded->config.Write();
  delete loaded;  // the module: OnDisconnect, Shutdown, unloaded; then the file's options
  loaded = nullptr;
  return WEECHAT_RC_OK;
}

#pragma GCC visibility pop
