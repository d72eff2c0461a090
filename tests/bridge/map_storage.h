// Settings storage in memory, as a client's preferences would keep them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "conversation_settings.h"

class MapStorage final : public zorvek_bridge::SettingsStorage {
 public:
  std::string Read(std::string_view key) override {
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::string() : found->second;
  }
  void Write(std::string_view key, std::string_view value) override { values[std::string(key)] = value; }
  std::map<std::string, std::string> values;
};
