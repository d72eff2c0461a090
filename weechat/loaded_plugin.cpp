#include "loaded_plugin.h"

#include "bar_item.h"
#include "module_places.h"
#include "weechat_api.h"

namespace zorvek_weechat {

zorvek_bridge::ClientWords WeeChatWords() {
  // The commands work without the module: a state chosen is kept, and what
  // it asks for is held back until the module runs.
  return {"set zorvek.file.module_path to the file user_zorvek.so (/fset zorvek)",
          "type /zorvek_out 0 in the query or channel", "type /zorvek_in 0 in the query or channel", "/zorvek status"};
}

LoadedPlugin::LoadedPlugin(const std::filesystem::path& plugin_file)
    : module(std::make_shared<zorvek_bridge::ModuleOnDemand>(
          [this, plugin_file] { return ModulePlaces(config.ModulePath(), plugin_file); })),
      bridge(config, module, WeeChatWords()) {}

void LoadedPlugin::NoteModuleState() {
  if (module->Problem() == shown_problem) return;
  shown_problem = module->Problem();
  weechat_bar_item_update(kBarItemName);
}

}  // namespace zorvek_weechat
