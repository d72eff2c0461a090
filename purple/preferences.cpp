#include "preferences.h"

#include <purple.h>

namespace zorvek_purple {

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

}  // namespace zorvek_purple
