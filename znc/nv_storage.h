// Each target's settings in the network's own store of the module (ZNC's
// SetNV and GetNV), which ZNC writes to disk at once and keeps across
// restarts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversation_settings.h"

class CModule;

namespace zorvek_znc {

class NvStorage final : public zorvek_bridge::SettingsStorage {
 public:
  explicit NvStorage(CModule& module) : module_(module) {}

  std::string Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;

  // The folded names of every target with something stored, in order.
  std::vector<std::string> Targets() const;

 private:
  CModule& module_;
};

}  // namespace zorvek_znc
