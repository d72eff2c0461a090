// What the plug-in's hooks share while it is loaded: the bridge core with
// its module and settings, and the menus' last state.
#pragma once

#include <memory>
#include <string>

#include "bridge.h"
#include "preferences.h"

namespace zorvek_hexchat {

struct PluginContext {
  PluginContext(std::shared_ptr<zorvek_bridge::ModuleOnDemand> module, zorvek_bridge::ClientWords words)
      : bridge(storage, std::move(module), std::move(words)) {}

  PluginprefStorage storage;
  zorvek_bridge::Bridge bridge;
  std::string indicator_shown;         // the label the menu shows the state in
  bool menus_refresh_pending = false;  // RefreshMenusSoon() has a timer waiting
};

}  // namespace zorvek_hexchat
