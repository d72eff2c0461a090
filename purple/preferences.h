// The plug-in's names in libpurple (its id and its preferences) and what it
// keeps there: the module's path, set in its settings dialog, and each
// conversation's settings, which libpurple saves to the user folder's
// prefs.xml and reads back at the next start.
#pragma once

typedef struct _PurplePlugin PurplePlugin;
typedef struct _PurplePluginPrefFrame PurplePluginPrefFrame;

namespace zorvek_bridge {
class SettingsStorage;
}

namespace zorvek_purple {

inline constexpr const char* kPluginId = "core-zorvek_purple";

inline constexpr const char* kPreferenceFolder = "/plugins/core/zorvek_purple";
// The module file tried first, when not empty.
inline constexpr const char* kModulePathPreference = "/plugins/core/zorvek_purple/module_path";
// Whether a translated message was shown with its original text, once for
// every conversation: what it held is taken into the defaults for new
// conversations (each has its own now), and it is removed.
inline constexpr const char* kShowOriginalPreference = "/plugins/core/zorvek_purple/show_original";
// Each conversation's settings, and the defaults, one string each.
inline constexpr const char* kSettingsFolder = "/plugins/core/zorvek_purple/settings";

// Adds the plug-in's preferences, those already loaded keeping their values.
void AddPreferences();

// Whether the preference that showed the original for every conversation
// was on; it is removed.
bool TakeOldShowOriginal();

// The conversations' settings as one string preference under
// kSettingsFolder for each key.
zorvek_bridge::SettingsStorage& GetPreferenceStorage();

// Tells the loaded bridge of each change to the module path, for `owner`
// (the plug-in's handle); libpurple disconnects it when the plug-in unloads.
void WatchModulePath(void* owner);

// The plug-in's settings dialog (Plugins, Configure), for
// PurplePluginUiInfo.get_plugin_pref_frame.
PurplePluginPrefFrame* BuildPreferenceFrame(PurplePlugin* plugin);

}  // namespace zorvek_purple
