// Conversation settings kept in libpurple's preferences, which libpurple
// saves to the user folder's prefs.xml and reads back at the next start.
#pragma once

#include <string>
#include <string_view>

#include "conversation_settings.h"

namespace zorvek_purple {

// One string preference under kSettingsFolder for each key.
class PreferenceStorage final : public zorvek_bridge::SettingsStorage {
 public:
  std::string Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;
};

}  // namespace zorvek_purple
