// Each conversation's settings kept as WeeChat plug-in options
// (plugins.var.zorvek.settings.KEY), which WeeChat writes on /quit and reads
// on the next start.
#pragma once

#include <string>
#include <string_view>

#include "conversation_settings.h"

namespace zorvek_weechat {

class PluginOptionStorage final : public zorvek_bridge::SettingsStorage {
 public:
  std::string Read(std::string_view key) override;
  // Sets the option at once: WeeChat writes its options before it unloads
  // the plug-ins, so a value set on unload would be lost.
  void Write(std::string_view key, std::string_view value) override;
};

}  // namespace zorvek_weechat
