// libzorvek_core.so: the irssi module "zorvek" that hosts user_zorvek
// through the shared core in bridge/; /load zorvek finds it by that name.
#include "commands.h"
#include "irssi_api.h"
#include "loaded_module.h"
#include "messages.h"
#include "nick_changes.h"
#include "status_item.h"

namespace {

// What runs while the module is loaded. Held by a plain pointer: user_zorvek
// is shut down at deinit, not by a static destructor after irssi is gone.
zorvek_irssi::LoadedModule* loaded = nullptr;

}  // namespace

// irssi finds these three by name; the version script exports exactly them.
extern "C" {

__attribute__((visibility("default"))) void zorvek_core_init(void) {
  module_register("zorvek", "core");
  settings_add_str("zorvek", zorvek_irssi::kModulePathSetting, "");
  loaded = new zorvek_irssi::LoadedModule();
  loaded->module_path = settings_get_str(zorvek_irssi::kModulePathSetting);
  zorvek_irssi::AddMessageSignals(*loaded);
  zorvek_irssi::AddNickSignal(*loaded);
  zorvek_irssi::BindCommands(*loaded);
  zorvek_irssi::AddStatusItem(*loaded);
  // Loaded now, so that a missing module is told at once; irssi keeps this
  // module loaded, and /zorvek module or the file put in place loads one.
  zorvek_irssi::ShowModuleStatus(*loaded);
}

__attribute__((visibility("default"))) void zorvek_core_deinit(void) {
  // Nothing may call into the module once it is gone.
  zorvek_irssi::RemoveStatusItem();
  zorvek_irssi::UnbindCommands();
  zorvek_irssi::RemoveNickSignal();
  zorvek_irssi::RemoveMessageSignals();
  delete loaded;  // user_zorvek: OnDisconnect, Shutdown, unloaded; the settings file closed
  loaded = nullptr;
}

// irssi loads only a module built for its own ABI.
__attribute__((visibility("default"))) void zorvek_core_abicheck(int* version) { *version = IRSSI_ABI_VERSION; }

}  // extern "C"
