// Each conversation's own two settings, with defaults for the new ones and
// kept by the client's own storage.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "translation_settings.h"

namespace zorvek_bridge {

// Where a client keeps settings across restarts (libpurple's preferences,
// WeeChat's plug-in options). Values are EncodeSettings() text; writing an
// empty value removes the key.
class SettingsStorage {
 public:
  // The value stored under `key`, or empty.
  virtual std::string Read(std::string_view key) = 0;
  virtual void Write(std::string_view key, std::string_view value) = 0;

 protected:
  ~SettingsStorage() = default;
};

// The key under which the defaults for new conversations are stored; a
// conversation's key is the client's own name for it, never this.
inline constexpr std::string_view kDefaultsKey = "defaults";

class ConversationSettings {
 public:
  explicit ConversationSettings(SettingsStorage& storage) : storage_(storage) {}

  // The settings of the conversation `key`: those chosen for it, else the
  // defaults. Read from storage on first use.
  Settings SettingsOf(std::string_view key);

  // Chooses `settings` for the conversation `key` and stores them at once.
  void Choose(std::string_view key, Settings settings);

  // Whether settings were chosen for `key` (it has its own, not the defaults).
  bool HasOwn(std::string_view key);

  // Removes the settings chosen for `key`: it starts from the defaults again.
  void Forget(std::string_view key);

  // The settings new conversations start with; both None unless chosen.
  Settings Defaults();
  void ChooseDefaults(Settings settings);

 private:
  SettingsStorage& storage_;
  std::map<std::string, Settings, std::less<>> known_;  // conversations chosen for, read or written
};

}  // namespace zorvek_bridge
