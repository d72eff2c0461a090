// HexChat's plug-in API as this plug-in calls it: every call goes through
// the function table HexChat hands over at init, which it fills on every
// system, so one source builds for Linux and Windows alike.
#pragma once

#include <hexchat-plugin.h>

#include <string>

namespace zorvek_hexchat {

// The handle HexChat gave the plug-in at init; null outside its life.
extern hexchat_plugin* ph;

inline void Print(const std::string& text) { ph->hexchat_print(ph, text.c_str()); }
inline void Command(const std::string& command) { ph->hexchat_command(ph, command.c_str()); }
// The information `id` of the current context, or empty.
inline std::string Info(const char* id) {
  const char* value = ph->hexchat_get_info(ph, id);
  return value != nullptr ? value : "";
}

}  // namespace zorvek_hexchat
