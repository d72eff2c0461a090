// The state shared while the module is loaded, and the words of its ways out.
#include "loaded_module.h"

#include <filesystem>

#include "irssi_api.h"
#include "module_places.h"
#include "status_item.h"

namespace zorvek_irssi {

namespace {

// Without a folder from irssi, the path becomes "./zorvek.conf", relative to the working
// directory.
std::filesystem::path SettingsFile() {
  const char* home = get_irssi_dir();
  return std::filesystem::path(home != nullptr ? home : ".") / "zorvek.conf";
}

}  // namespace

zorvek_bridge::ClientWords IrssiWords() {
  return {"put user_zorvek.so in the folder modules/user_zorvek of irssi's folder, or name it with /zorvek module PATH",
          "type /zorvek_out 0 in this window", "type /zorvek_in 0 in this window", "/zorvek status"};
}

// The module's file is found once, here, but the search lambda reads module_path at each call, so
// a path set later counts in the next search. The lambda holds `this`: the object must stay at its
// address, and no search may run before module_path, declared after bridge, is constructed.
LoadedModule::LoadedModule()
    : storage(SettingsFile()),
      module(std::make_shared<zorvek_bridge::ModuleOnDemand>(
          [this, file = ModuleFile()] { return ModulePlaces(module_path, file); })),
      bridge(storage, module, IrssiWords()) {}

void LoadedModule::NoteModuleState() {
  // Both start out empty when there is no problem, so nothing is redrawn.
  if (module->Problem() == shown_problem) return;
  shown_problem = module->Problem();
  RedrawStatusItem();
}

}  // namespace zorvek_irssi
