// Which conversation a HexChat tab is: the key its settings are kept under
// (network and channel or nick), and the names that may go into a command.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_hexchat {

// The kinds of tab in HexChat's "channels" list.
enum class TabType { kOther = 0, kServer = 1, kChannel = 2, kQuery = 3 };

// The current context's network (as the network list names it), else the
// server's name.
std::string NetworkName();

// The key of the conversation `name` (a channel or a nick) on the current
// context's network.
std::string KeyFor(std::string_view name);

// The key of the current context's tab.
std::string CurrentKey();

struct TabState {
  TabType type = TabType::kOther;
  bool connected = false;  // its server is connected
};

// The kind of the current context's tab, and whether its server is connected.
TabState CurrentTab();

// Whether `name` (from the server, or HexChat's) is one word that can go
// into a command or an IRC line as a target: not empty, no white space or
// control byte (so no second command or line), no leading ":".
bool IsSafeName(std::string_view name);

// Whether `name` is a channel's, by the current server's channel types
// ("#&!+" when it names none).
bool IsChannelName(std::string_view name);

// Whether `name` can be a nick or a channel's name: it begins with a
// letter (or a byte of UTF-8 beyond ASCII), one of []\`_^{|} or a channel
// type, never a digit or "-".
bool IsNickOrChannelName(std::string_view name);

// The channel mode prefix ("@", "+") of `nick` in the current channel, or empty.
std::string PrefixOf(const std::string& nick);

}  // namespace zorvek_hexchat
