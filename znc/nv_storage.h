// Each target's settings in the network's own store of the module (ZNC's
// SetNV and GetNV), which ZNC writes to disk at once and keeps across
// restarts.
//
// ZNC keeps the store in the file .registry, a line for each key and value,
// each byte but an ASCII letter or digit written as "%xx;" (five bytes), and
// reads lines of any length back: no byte breaks it and no length is
// refused (only an empty key is dropped). What bounds a key is the cost, as
// every change rewrites the whole file, and a name from a server may be of
// any length. So keys are fitted (FittedKey) to kNvKeyBytes: longer than
// any key stored before (kTargetKeyPrefix and a name of at most 200 bytes),
// which are therefore still read. A fitted key cannot be turned back into
// its name, so its value holds the whole key after the settings: "in:1
// out:2", a tab, "target.NAME". A value read back is the settings alone,
// and only if the key it holds is the one asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversation_settings.h"

class CModule;

namespace zorvek_znc {

inline constexpr std::size_t kNvKeyBytes = 208;

class NvStorage final : public zorvek_bridge::SettingsStorage {
 public:
  explicit NvStorage(CModule& module) : module_(module) {}

  std::string Read(std::string_view key) override;
  // An empty value removes the key.
  void Write(std::string_view key, std::string_view value) override;

  // The folded names of every target with something stored, in order of
  // their stored keys.
  std::vector<std::string> Targets() const;

 private:
  CModule& module_;
};

}  // namespace zorvek_znc
