/*
 * Keeps conversation settings as text in HexChat's plug-in preferences, with FitsPreference
 * checking names and values before a read or a store. Storage reads try the fitted name first and
 * the earlier name second. Writes store under the fitted name alone, and an empty value means
 * removal.
 */
#include "preferences.h"

#include "hexchat_api.h"
#include "preference_names.h"
#include "printed_lines.h"

namespace zorvek_hexchat {

namespace {

// HexChat writes at most this much into the buffer of pluginpref_get_str.
constexpr std::size_t kPreferenceBuffer = 512;

}  // namespace

std::string ReadPreference(const std::string& name) {
  if (!FitsPreference(name, "")) return "";
  char value[kPreferenceBuffer] = {};
  if (ph->hexchat_pluginpref_get_str(ph, name.c_str(), value) == 0) return "";
  // Ends the string even if HexChat filled all 512 bytes.
  value[kPreferenceBuffer - 1] = '\0';
  return value;
}

bool WritePreference(const std::string& name, const std::string& value) {
  if (!FitsPreference(name, value)) return false;
  return ph->hexchat_pluginpref_set_str(ph, name.c_str(), value.c_str()) != 0;
}

std::string PluginprefStorage::Read(std::string_view key) {
  std::string value = ReadPreference(SettingPreferenceName(key));
  if (value.empty()) {
    // A value found here stays under its earlier name until the next Write for this key.
    if (const std::optional<std::string> earlier = EarlierSettingPreferenceName(key)) value = ReadPreference(*earlier);
  }
  return value;
}

void PluginprefStorage::Write(std::string_view key, std::string_view value) {
  const std::string name = SettingPreferenceName(key);
  // Written under the fitted name only: the earlier one goes either way.
  if (const std::optional<std::string> earlier = EarlierSettingPreferenceName(key)) {
    // Left in place, the earlier line would come back through Read's fallback once the fitted one
    // is removed.
    ph->hexchat_pluginpref_delete(ph, earlier->c_str());
  }
  if (value.empty()) {
    if (ph->hexchat_pluginpref_delete(ph, name.c_str()) == 0) {
      PrintError("Zorvek: HexChat could not remove this setting from addon_zorvek.conf.");
    }
    return;
  }
  if (!WritePreference(name, std::string(value))) {
    PrintError("Zorvek: HexChat could not store this setting in addon_zorvek.conf; it lasts until HexChat quits.");
  }
}

}  // namespace zorvek_hexchat
