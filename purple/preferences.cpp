#include "preferences.h"

#include <purple.h>

#include <string>
#include <string_view>

#include "conversation_keys.h"
#include "conversation_settings.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

class PreferenceStorage final : public zorvek_bridge::SettingsStorage {
 public:
  std::string Read(std::string_view key) override {
    const std::string name = MakePreferenceName(kSettingsFolder, key);
    if (!purple_prefs_exists(name.c_str()) || purple_prefs_get_type(name.c_str()) != PURPLE_PREF_STRING) return {};
    const char* value = purple_prefs_get_string(name.c_str());
    return value != nullptr ? value : "";
  }

  // An empty value removes the preference: a conversation left with no
  // settings of its own (its name taken by another) leaves nothing behind.
  void Write(std::string_view key, std::string_view value) override {
    const std::string name = MakePreferenceName(kSettingsFolder, key);
    const std::string text(value);
    if (purple_prefs_exists(name.c_str()) &&
        (text.empty() || purple_prefs_get_type(name.c_str()) != PURPLE_PREF_STRING)) {
      purple_prefs_remove(name.c_str());
    }
    if (text.empty()) return;
    // Added empty and then set: only a change has libpurple save prefs.xml.
    purple_prefs_add_string(name.c_str(), "");
    purple_prefs_set_string(name.c_str(), text.c_str());
  }
};

PreferenceStorage storage;  // holds nothing: every value is libpurple's

// Called for each key typed into the path: looks for nothing now.
void ModulePathChanged(const char*, PurplePrefType, gconstpointer, gpointer) {
  if (PurpleBridge* bridge = PurpleBridge::Loaded()) bridge->ModulePlacesChanged();
}

void AddInfo(PurplePluginPrefFrame* frame, const std::string& text) {
  PurplePluginPref* info = purple_plugin_pref_new_with_label(text.c_str());
  purple_plugin_pref_set_type(info, PURPLE_PLUGIN_PREF_INFO);
  purple_plugin_pref_frame_add(frame, info);
}

}  // namespace

void AddPreferences() {
  purple_prefs_add_none(kPreferenceFolder);
  purple_prefs_add_string(kModulePathPreference, "");
  purple_prefs_add_none(kSettingsFolder);
}

bool TakeOldShowOriginal() {
  if (!purple_prefs_exists(kShowOriginalPreference)) return false;
  const bool on = purple_prefs_get_type(kShowOriginalPreference) == PURPLE_PREF_BOOLEAN &&
                  purple_prefs_get_bool(kShowOriginalPreference);
  purple_prefs_remove(kShowOriginalPreference);
  return on;
}

zorvek_bridge::SettingsStorage& GetPreferenceStorage() { return storage; }

void WatchModulePath(void* owner) {
  purple_prefs_connect_callback(owner, kModulePathPreference, ModulePathChanged, nullptr);
}

// Built each time the dialog opens: it says how the module stands then,
// looking for it again while it cannot run (a file put back, a path typed
// before). No underscore in the entry's label, which Pidgin reads as a
// mnemonic.
PurplePluginPrefFrame* BuildPreferenceFrame(PurplePlugin*) {
  PurplePluginPrefFrame* frame = purple_plugin_pref_frame_new();
  purple_plugin_pref_frame_add(frame, purple_plugin_pref_new_with_label("Module"));
  if (PurpleBridge* bridge = PurpleBridge::Loaded()) {
    bridge->Core().Session();
    AddInfo(frame, bridge->Core().ModuleStatus());
    bridge->Describe();
  }
  purple_plugin_pref_frame_add(
      frame, purple_plugin_pref_new_with_name_and_label(kModulePathPreference, "Path (empty: usual places):"));
  AddInfo(frame, "A path typed here is tried at the next message or command.");
  return frame;
}

}  // namespace zorvek_purple
