// What the fuzz targets share: a check that stops the run, and a host that
// records what the module shows it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "user_zorvek/host_interface.h"

namespace zorvek_fuzz {

// A failed property is a finding: libFuzzer saves the input on abort.
inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class RecordingHost final : public PluginHost {
 public:
  void HostReserved() override { std::abort(); }  // the module never calls it
  int32_t ShowCommandReply(const char* text) override {
    Check(text != nullptr);
    replies.emplace_back(text);
    return 0;
  }
  int32_t ShowTranslatedIM(char* message) override {
    shown = message;
    return shown_result;
  }

  std::vector<std::string> replies;
  char* shown = nullptr;
  int32_t shown_result = 0;
};

}  // namespace zorvek_fuzz
