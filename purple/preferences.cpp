#include "preferences.h"

#include <purple.h>

namespace zorvek_purple {

void AddPreferences() {
  purple_prefs_add_none(kPreferenceFolder);
  purple_prefs_add_string(kModulePathPreference, "");
  purple_prefs_add_bool(kShowOriginalPreference, FALSE);
  purple_prefs_add_none(kSettingsFolder);
}

}  // namespace zorvek_purple
