/*
 * Turns the user's path option into a loaded module or a printed reason why there is none.
 * WatchModulePathOption creates the option and hooks it; a change runs ModulePathChanged, which
 * drops the session and asks ModuleOrReport for a new one. ModulePlaces reads the option afresh on
 * each call, so the new value need not be handed over. The hook keeps a bare pointer to the
 * context, which must outlive it.
 */
#include "module_loading.h"

#include <cstdlib>
#include <string>

#include "bar_item.h"
#include "module_loader.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// The option's path with "~" and "${...}" expanded as WeeChat expands its own paths.
std::filesystem::path OptionPath(const char* value) {
  char* expanded = weechat_string_eval_path_home(value, nullptr, nullptr, nullptr);
  if (expanded == nullptr) return value;
  std::filesystem::path path(expanded);
  std::free(expanded);
  return path;
}

int ModulePathChanged(const void* pointer, void*, const char*, const char*) {
  auto& context = *static_cast<BridgeContext*>(const_cast<void*>(pointer));
  context.module.Reset();
  context.problem_shown.clear();
  if (ModuleOrReport(context, nullptr, true) != nullptr) weechat_printf(nullptr, "zorvek: the module is loaded");
  weechat_bar_item_update(kBarItemName);
  return WEECHAT_RC_OK;
}

}  // namespace

std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& plugin_file) {
  const char* option = weechat_config_get_plugin(kModulePathOption);
  // An unset option and an empty one both give an empty path, with no expansion tried.
  const std::string user_path = option != nullptr && option[0] != '\0' ? OptionPath(option).string() : std::string();
#if defined(ZORVEK_WEECHAT_INSTALLED_MODULE)
  return zorvek_bridge::ModulePlaces(user_path, plugin_file, ZORVEK_WEECHAT_INSTALLED_MODULE);
#else
  return zorvek_bridge::ModulePlaces(user_path, plugin_file, "");
#endif
}

zorvek_bridge::ModuleSession* ModuleOrReport(BridgeContext& context, t_gui_buffer* buffer, bool repeat) {
  zorvek_bridge::ModuleSession* session = context.module.Get();
  if (session != nullptr) {
    context.problem_shown.clear();
    return session;
  }
  const std::string& problem = context.module.Problem();
  // With `repeat` false, a second message meeting the same problem prints nothing, while a
  // different problem is printed. A session clears the stored text, so the same failure after a
  // success is told again.
  if (repeat || problem != context.problem_shown) {
    weechat_printf(buffer, "%szorvek: %s Set the option plugins.var.zorvek.%s to the file user_zorvek.so to load it.",
                   weechat_prefix("error"), problem.c_str(), kModulePathOption);
    context.problem_shown = problem;
  }
  return nullptr;
}

t_hook* WatchModulePathOption(BridgeContext& context) {
  // Only an unset option gets the empty value, or each load would wipe the user's path. The hook
  // comes last, so this write does not run ModulePathChanged.
  if (!weechat_config_is_set_plugin(kModulePathOption)) weechat_config_set_plugin(kModulePathOption, "");
  weechat_config_set_desc_plugin(kModulePathOption,
                                 "path of the user_zorvek.so module; empty: the one beside the plug-in, else the "
                                 "installed one (\"~\" and \"${...}\" are expanded)");
  const std::string option = std::string("plugins.var.zorvek.") + kModulePathOption;
  return weechat_hook_config(option.c_str(), ModulePathChanged, &context, nullptr);
}

}  // namespace zorvek_weechat
