// What the module's signals and commands share while irssi has it loaded:
// the settings file, user_zorvek (found and loaded on first need) and the
// bridge core that answers each command and message.
#pragma once

#include <memory>
#include <string>

#include "bridge.h"
#include "settings_storage.h"

namespace zorvek_irssi {

// irssi's own setting of user_zorvek's path (/set zorvek_module_path).
inline constexpr const char* kModulePathSetting = "zorvek_module_path";

// The ways out of a problem, as the core's lines name them.
zorvek_bridge::ClientWords IrssiWords();

struct LoadedModule {
  LoadedModule();

  // Redraws the status bar item when the module's state changed since the
  // last call.
  void NoteModuleState();

  ConfigFileStorage storage;
  std::shared_ptr<zorvek_bridge::ModuleOnDemand> module;
  zorvek_bridge::Bridge bridge;
  std::string module_path;    // the path setting as last seen
  std::string shown_problem;  // the module's problem the item was last drawn with
};

}  // namespace zorvek_irssi
