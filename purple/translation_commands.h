// /zorvek_in and /zorvek_out in IM conversations and chat rooms.
#pragma once

#include <array>

namespace zorvek_purple {

// Registers both commands with libpurple while it lives; each runs the
// module's command, through the loaded bridge, for the conversation it is
// typed in.
class TranslationCommands {
 public:
  TranslationCommands();
  TranslationCommands(const TranslationCommands&) = delete;
  TranslationCommands& operator=(const TranslationCommands&) = delete;
  ~TranslationCommands();

 private:
  std::array<unsigned int, 2> ids_{};
};

}  // namespace zorvek_purple
