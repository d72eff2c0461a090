// zorvek_weechat: the WeeChat plug-in that hosts user_zorvek, with its
// information and what it does on load and unload.
#include "weechat_api.h"

#include <filesystem>

#include "bar_item.h"
#include "bridge_context.h"
#include "commands.h"
#include "message_modifiers.h"
#include "module_loading.h"

struct t_weechat_plugin* weechat_plugin = nullptr;

namespace {

// What runs while the plug-in is loaded. Held by a plain pointer: WeeChat
// unloads the plug-in before the process exits, and the module must be shut
// down then, not by a static destructor afterwards.
zorvek_weechat::BridgeContext* loaded_context = nullptr;
t_gui_bar_item* settings_item = nullptr;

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
  const std::filesystem::path plugin_file = plugin->filename != nullptr ? plugin->filename : "";
  loaded_context = new zorvek_weechat::BridgeContext(
      zorvek_bridge::ModuleOnDemand([plugin_file] { return zorvek_weechat::ModulePlaces(plugin_file); }));
  zorvek_weechat::WatchModulePathOption(*loaded_context);
  zorvek_weechat::HookTranslationCommands(*loaded_context);
  zorvek_weechat::HookMessageModifiers(*loaded_context);
  settings_item = zorvek_weechat::AddSettingsBarItem(*loaded_context);
  // Loaded now, so a missing module is reported at once; the plug-in stays
  // loaded, and setting the option loads the module.
  zorvek_weechat::ModuleOrReport(*loaded_context, nullptr, true);
  return WEECHAT_RC_OK;
}

int weechat_plugin_end(struct t_weechat_plugin*) {
  // Nothing may call into the context once it is gone.
  weechat_unhook_all(nullptr);
  if (settings_item != nullptr) weechat_bar_item_remove(settings_item);
  settings_item = nullptr;
  delete loaded_context;  // the module: OnDisconnect, Shutdown, unloaded
  loaded_context = nullptr;
  return WEECHAT_RC_OK;
}

#pragma GCC visibility pop
