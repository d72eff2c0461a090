#include "loaded_plugin.h"

#include "bar_item.h"
#include "module_places.h"
#include "weechat_api.h"

namespace zorvek_weechat {

zorvek_bridge::ClientWords WeeChatWords() {
  // While the module cannot run, neither can /zorvek_out or /zorvek_in (the
  // module reads their argument): the buffer's option is the way out.
  const std::string option(kBufferOption);
  return {"set zorvek.file.module_path to the file user_zorvek.so (/fset zorvek)",
          "set out:0 in this buffer's option " + option + " (/fset zorvek)",
          "set in:0 in this buffer's option " + option + " (/fset zorvek)", "the core buffer, or /plugin reload zorvek"};
}

std::string WithBufferOption(std::string line, std::string_view key) {
  const std::string option = "zorvek.buffer." + std::string(key);
  for (std::size_t at = line.find(kBufferOption); at != std::string::npos; at = line.find(kBufferOption, at)) {
    line.replace(at, kBufferOption.size(), option);
    at += option.size();
  }
  return line;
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
