/*
 * Maps each key to a string preference and holds no state of its own, so every read asks libpurple
 * again.
 */
#include "preference_storage.h"

#include <purple.h>

#include "conversation_key.h"
#include "preferences.h"

namespace zorvek_purple {

std::string PreferenceStorage::Read(std::string_view key) {
  const std::string name = PreferenceName(kSettingsFolder, key);
  // A preference of another type reads as empty, like a missing one.
  if (!purple_prefs_exists(name.c_str()) || purple_prefs_get_type(name.c_str()) != PURPLE_PREF_STRING) return {};
  const char* value = purple_prefs_get_string(name.c_str());
  return value != nullptr ? value : "";
}

void PreferenceStorage::Write(std::string_view key, std::string_view value) {
  const std::string name = PreferenceName(kSettingsFolder, key);
  // A view need not end in a null character, which libpurple's C functions need.
  const std::string text(value);
  if (purple_prefs_exists(name.c_str()) && purple_prefs_get_type(name.c_str()) != PURPLE_PREF_STRING) {
    // Adding does not change the type of an existing preference, so it is removed first.
    purple_prefs_remove(name.c_str());
  }
  // Added empty and then set: only a change has libpurple save prefs.xml.
  purple_prefs_add_string(name.c_str(), "");
  purple_prefs_set_string(name.c_str(), text.c_str());
}

}  // namespace zorvek_purple
