// What the plug-in's hooks share while it is loaded: the module, found and
// loaded on first need, and the settings of every conversation.
#pragma once

#include <string>

#include "conversation_settings.h"
#include "module_search.h"
#include "settings_storage.h"

struct t_gui_buffer;

namespace zorvek_weechat {

struct BridgeContext {
  explicit BridgeContext(zorvek_bridge::ModuleOnDemand module_on_demand) : module(std::move(module_on_demand)) {}

  zorvek_bridge::ModuleOnDemand module;
  PluginOptionStorage storage;
  zorvek_bridge::ConversationSettings conversations{storage};
  std::string problem_shown;  // the last load problem printed, so a message does not repeat it
};

}  // namespace zorvek_weechat
