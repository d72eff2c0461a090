/*
 * Ties WeeChat's buffer pointers to the bridge's conversations. A buffer is tested and turned into
 * a lower-case key for its settings, while a server and name are turned back into a buffer by
 * asking the irc plug-in. Lines are then printed in the buffer found, where null means the core
 * buffer.
 */
#include "buffers.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ascii.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// The buffer an irc_buffer answer ("0x55d0c4a1e2f0") points to; null for none.
t_gui_buffer* BufferAt(const char* answer) {
  if (answer == nullptr) return nullptr;
  std::string_view text(answer);
  // std::from_chars takes no "0x" in base 16, so the prefix is checked and cut off here.
  if (!text.starts_with("0x")) return nullptr;
  text.remove_prefix(2);
  std::uintptr_t address = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address, 16);
  // Digits must fill the whole answer: "0x" alone, "0x12g" or a number too large for a pointer
  // gives null.
  if (error != std::errc() || end != text.data() + text.size()) return nullptr;
  return reinterpret_cast<t_gui_buffer*>(address);
}

t_gui_buffer* IrcBuffer(const std::string& arguments) {
  char* answer = weechat_info_get("irc_buffer", arguments.c_str());
  t_gui_buffer* buffer = BufferAt(answer);
  // The answer is ours to free, once BufferAt() has read it.
  std::free(answer);
  return buffer;
}

}  // namespace

bool IsConversation(t_gui_buffer* buffer) {
  if (buffer == nullptr) return false;
  const char* plugin = weechat_buffer_get_string(buffer, "plugin");
  const char* type = weechat_buffer_get_string(buffer, "localvar_type");
  // Null is ruled out first, as a string_view cannot be made from it.
  if (plugin == nullptr || type == nullptr || std::string_view(plugin) != "irc") return false;
  return std::string_view(type) == "private" || std::string_view(type) == "channel";
}

std::string BufferKey(t_gui_buffer* buffer) {
  const char* name = weechat_buffer_get_string(buffer, "full_name");
  return zorvek_ascii::ToLower(name != nullptr ? name : "");
}

t_gui_buffer* ConversationBuffer(std::string_view server, std::string_view name) {
  const std::string server_name(server);
  if (t_gui_buffer* buffer = IrcBuffer(server_name + "," + std::string(name))) return buffer;
  return IrcBuffer(server_name);
}

t_gui_buffer* ReplyBuffer(t_gui_buffer* buffer) {
  // Type 0 is WeeChat's formatted buffer, the one kind that prints lines.
  return buffer != nullptr && weechat_buffer_get_integer(buffer, "type") == 0 ? buffer : nullptr;
}

void PrintLine(t_gui_buffer* buffer, std::string_view line) {
  // The line goes in as an argument, so a "%" in it is printed as it is.
  weechat_printf(buffer, "zorvek: %s", std::string(line).c_str());
}

void PrintError(t_gui_buffer* buffer, std::string_view line) {
  weechat_printf(buffer, "%szorvek: %s", weechat_prefix("error"), std::string(line).c_str());
}

}  // namespace zorvek_weechat
