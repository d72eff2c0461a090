/*
 * Answers questions about the current HexChat context: its conversation key, its kind of tab, and
 * a member's mode prefix. Keys join the network with a channel or nick, so a caller asking about
 * another tab must switch context first. The name checks look at bytes alone, except that channel
 * types come from the server.
 */
#include "conversations.h"

#include "hexchat_api.h"
#include "irc_text.h"

namespace zorvek_hexchat {

std::string NetworkName() {
  std::string network = Info("network");
  return network.empty() ? Info("server") : network;
}

std::string KeyFor(std::string_view name) { return zorvek_bridge::IrcConversationKey(NetworkName(), name); }

std::string CurrentKey() { return KeyFor(Info("channel")); }

TabState CurrentTab() {
  // The "flags" of an entry of the "channels" list: its server is connected.
  constexpr int kConnected = 1;
  hexchat_context* current = ph->hexchat_get_context(ph);
  hexchat_list* list = ph->hexchat_list_get(ph, "channels");
  // Starts as kOther and not connected, which is also the answer when the list or the tab's entry
  // is missing.
  TabState tab;
  if (list == nullptr) return tab;
  while (ph->hexchat_list_next(ph, list)) {
    // The list hands out each tab's context pointer as its "context" field.
    if (reinterpret_cast<const void*>(ph->hexchat_list_str(ph, list, "context")) == current) {
      const int value = ph->hexchat_list_int(ph, list, "type");
      // Other numbers are left as kOther instead of being cast to a TabType with no such
      // enumerator: 3 becomes kQuery, 4 changes nothing.
      if (value >= 1 && value <= 3) tab.type = static_cast<TabType>(value);
      tab.connected = (ph->hexchat_list_int(ph, list, "flags") & kConnected) != 0;
      break;
    }
  }
  ph->hexchat_list_free(ph, list);
  return tab;
}

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == ':') return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and count as control bytes. The double quote is refused because HexChat groups
    // command words with it.
    if (byte <= ' ' || byte == 0x7F || c == '"') return false;
  }
  return true;
}

bool IsChannelName(std::string_view name) {
  // A null list is the current context's entry of "channels".
  const char* types = ph->hexchat_list_str(ph, nullptr, "chantypes");
  const std::string_view chantypes = types != nullptr && types[0] != '\0' ? types : "#&!+";
  return !name.empty() && chantypes.find(name.front()) != std::string_view::npos;
}

bool IsNickOrChannelName(std::string_view name) {
  if (name.empty()) return false;
  const char first = name.front();
  const bool letter =
      (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || static_cast<unsigned char>(first) >= 0x80;
  // "_bot" passes on its first byte; "1abc" fails unless the server lists "1" as a channel type.
  return letter || std::string_view("[]\\`_^{|}").find(first) != std::string_view::npos || IsChannelName(name);
}

std::string PrefixOf(const std::string& nick) {
  hexchat_list* list = ph->hexchat_list_get(ph, "users");
  if (list == nullptr) return "";
  std::string prefix;
  while (ph->hexchat_list_next(ph, list)) {
    const char* name = ph->hexchat_list_str(ph, list, "nick");
    // nickcmp follows the server's own case rules, which plain ASCII folding may not match.
    if (name != nullptr && ph->hexchat_nickcmp(ph, name, nick.c_str()) == 0) {
      const char* mode = ph->hexchat_list_str(ph, list, "prefix");
      // Only the first character is kept, and a blank one counts as no prefix.
      if (mode != nullptr && mode[0] != '\0' && mode[0] != ' ') prefix.push_back(mode[0]);
      break;
    }
  }
  ph->hexchat_list_free(ph, list);
  return prefix;
}

}  // namespace zorvek_hexchat
