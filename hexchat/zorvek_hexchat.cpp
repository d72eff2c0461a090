// zorvek: the HexChat plug-in that hosts user_zorvek, with its information
// and what it does on load and unload.
#include <memory>

#include "commands.h"
#include "hexchat_api.h"
#include "incoming.h"
#include "menus.h"
#include "module_loading.h"
#include "outgoing.h"
#include "plugin_context.h"
#include "printed_lines.h"
#include "renames.h"

hexchat_plugin* zorvek_hexchat::ph = nullptr;

namespace {

constexpr char kName[] = "Zorvek";
constexpr char kDescription[] = "Chat in Zorvek: translates the messages you send and receive (user_zorvek)";
constexpr char kVersion[] = ZORVEK_HEXCHAT_VERSION;

// What runs while the plug-in is loaded. Held by a plain pointer: the module
// is shut down at deinit, not by a static destructor after HexChat is gone.
zorvek_hexchat::PluginContext* loaded_context = nullptr;

zorvek_bridge::ClientWords Words() {
  return {"put it in the folder addons/user_zorvek of HexChat's config folder, or name it with /zorvek module PATH",
          "choose \"Send as typed (0)\" in the Zorvek menu", "choose \"Show as received (0)\" in the Zorvek menu",
          "/zorvek status"};
}

}  // namespace

// HexChat finds these three by name; nothing else is exported.
extern "C" {

#if defined(_WIN32)
#define ZORVEK_HEXCHAT_EXPORT
#else
#define ZORVEK_HEXCHAT_EXPORT __attribute__((visibility("default")))
#endif

ZORVEK_HEXCHAT_EXPORT void hexchat_plugin_get_info(char** name, char** description, char** version, void**) {
  *name = const_cast<char*>(kName);
  *description = const_cast<char*>(kDescription);
  *version = const_cast<char*>(kVersion);
}

ZORVEK_HEXCHAT_EXPORT int hexchat_plugin_init(hexchat_plugin* handle, char** name, char** description, char** version,
                                              char*) {
  zorvek_hexchat::ph = handle;
  hexchat_plugin_get_info(name, description, version, nullptr);
  const std::filesystem::path plugin_file = zorvek_hexchat::PluginFile();
  auto module = std::make_shared<zorvek_bridge::ModuleOnDemand>(
      [plugin_file] { return zorvek_hexchat::ModulePlaces(plugin_file); });
  loaded_context = new zorvek_hexchat::PluginContext(std::move(module), Words());
  zorvek_hexchat::HookCommands(*loaded_context);
  zorvek_hexchat::HookOutgoing(*loaded_context);
  zorvek_hexchat::HookIncoming(*loaded_context);
  zorvek_hexchat::HookRenames(*loaded_context);
  zorvek_hexchat::AddMenus(*loaded_context);
  // Loaded now, so that a missing module is reported at once; the plug-in
  // stays loaded, and /zorvek module loads one.
  zorvek_hexchat::PrintLines(loaded_context->bridge.ModuleStatus());
  return 1;
}

ZORVEK_HEXCHAT_EXPORT int hexchat_plugin_deinit() {
  // HexChat removes the hooks itself; nothing may call into the context once it is gone.
  zorvek_hexchat::RemoveMenus();
  delete loaded_context;  // the module: OnDisconnect, Shutdown, unloaded
  loaded_context = nullptr;
  zorvek_hexchat::ph = nullptr;
  return 1;
}

}  // extern "C"
