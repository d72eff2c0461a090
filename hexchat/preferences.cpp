#include "preferences.h"

#include "hexchat_api.h"

namespace zorvek_hexchat {

namespace {

// HexChat writes at most this much into the buffer of pluginpref_get_str.
constexpr std::size_t kPreferenceBuffer = 512;

// Conversation settings are kept apart from the plug-in's own preferences.
std::string SettingName(std::string_view key) { return "settings." + std::string(key); }

}  // namespace

std::string ReadPreference(const std::string& name) {
  char value[kPreferenceBuffer] = {};
  if (ph->hexchat_pluginpref_get_str(ph, name.c_str(), value) == 0) return "";
  value[kPreferenceBuffer - 1] = '\0';
  return value;
}

bool WritePreference(const std::string& name, const std::string& value) {
  return ph->hexchat_pluginpref_set_str(ph, name.c_str(), value.c_str()) != 0;
}

std::string PluginprefStorage::Read(std::string_view key) { return ReadPreference(SettingName(key)); }

void PluginprefStorage::Write(std::string_view key, std::string_view value) {
  if (!WritePreference(SettingName(key), std::string(value))) {
    Print("Zorvek: HexChat could not store this setting in addon_zorvek.conf; it lasts until HexChat quits.");
  }
}

}  // namespace zorvek_hexchat
