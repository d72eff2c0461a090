// What the plug-in keeps in HexChat's plug-in preferences (addon_zorvek.conf):
// each conversation's settings, and the module's path when the user set one.
#pragma once

#include <string>
#include <string_view>

#include "conversation_settings.h"

namespace zorvek_hexchat {

// The preference naming the module file; empty: looked for where it lies.
inline constexpr const char* kModulePathPreference = "module_path";

class PluginprefStorage final : public zorvek_bridge::SettingsStorage {
 public:
  std::string Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;
};

// The preference `name`, or empty.
std::string ReadPreference(const std::string& name);
// Stores `value` under `name`; false when HexChat could not.
bool WritePreference(const std::string& name, const std::string& value);

}  // namespace zorvek_hexchat
