// /zorvek_in and /zorvek_out in IM conversations and chat rooms.
#pragma once

#include <array>

#include "bridge_module.h"

namespace zorvek_purple {

// Registers both commands with libpurple while it lives; each is handed to
// the module's OnUserCommand.
class TranslationCommands {
 public:
  explicit TranslationCommands(BridgeModule& module);
  TranslationCommands(const TranslationCommands&) = delete;
  TranslationCommands& operator=(const TranslationCommands&) = delete;
  ~TranslationCommands();

 private:
  std::array<unsigned int, 2> ids_{};
};

}  // namespace zorvek_purple
