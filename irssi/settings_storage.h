// Each conversation's settings kept in a file of the module's own in irssi's
// folder (zorvek.conf, in irssi's own config syntax), written at each change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "conversation_settings.h"

struct _CONFIG_REC;

namespace zorvek_irssi {

class ConfigFileStorage final : public zorvek_bridge::SettingsStorage {
 public:
  explicit ConfigFileStorage(const std::filesystem::path& file);
  ~ConfigFileStorage();
  ConfigFileStorage(const ConfigFileStorage&) = delete;
  ConfigFileStorage& operator=(const ConfigFileStorage&) = delete;

  std::string Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;

  // The longest key kept as it is; longer ones are fitted (FittedKey).
  static constexpr std::size_t kMaxKey = 128;
  // `key` as the file keeps it.
  static std::string StoredKey(std::string_view key);

 private:
  _CONFIG_REC* config_ = nullptr;
};

}  // namespace zorvek_irssi
