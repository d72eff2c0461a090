#include "nick_changes.h"

#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"
#include "bar_item.h"
#include "buffers.h"
#include "irc_message.h"
#include "irc_text.h"
#include "loaded_plugin.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// Whether `nick` is made of what IRC nicks are made of (letters, digits,
// "[]\`_^{|}-", and bytes of UTF-8 for the servers that allow them): a
// server's line names no channel, service, mask or option path this way.
bool IsPlainNick(std::string_view nick) {
  if (nick.empty() || zorvek_ascii::IsDigit(nick.front()) || nick.front() == '-') return false;
  for (const char c : nick) {
    const bool other =
        static_cast<unsigned char>(c) >= 0x80 || std::string_view("[]\\`_^{|}-").find(c) != std::string_view::npos;
    if (!zorvek_ascii::IsAlphanumeric(c) && !other) return false;
  }
  return true;
}

// The new nick of a NICK message's arguments (":eve2" or "eve2").
std::string_view NewNick(std::string_view arguments) {
  if (arguments.starts_with(':')) arguments.remove_prefix(1);
  return arguments.substr(0, arguments.find(' '));
}

// After WeeChat has handled "SERVER,irc_in2_nick" (and renamed the query).
int NickChanged(const void* pointer, void*, const char* signal, const char*, void* signal_data) {
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  const std::string_view name(signal);
  const std::string server(name.substr(0, name.find(',')));
  const std::optional<ParsedMessage> message = ParseMessage(server.c_str(), static_cast<const char*>(signal_data));
  if (!message) return WEECHAT_RC_OK;
  const std::string& old_nick = message->nick;
  const std::string new_nick(NewNick(message->arguments));
  // Your own nick names none of your queries.
  if (!IsPlainNick(old_nick) || !IsPlainNick(new_nick) || zorvek_ascii::EqualsIgnoringCase(old_nick, new_nick) ||
      zorvek_ascii::EqualsIgnoringCase(new_nick, OwnNick(server.c_str())) || zorvek_bridge::IsServiceName(new_nick) ||
      IsChannel(server.c_str(), new_nick)) {
    return WEECHAT_RC_OK;
  }
  // The settings follow the nick, unless the new one has its own; the old
  // nick is left without any, for whoever takes it next.
  const std::optional<std::string> told =
      plugin.bridge.OnRename(zorvek_bridge::IrcConversationKey(server, old_nick),
                             zorvek_bridge::IrcConversationKey(server, new_nick), old_nick, new_nick);
  if (told) PrintLine(ConversationBuffer(server, new_nick), *told);
  weechat_bar_item_update(kBarItemName);
  return WEECHAT_RC_OK;
}

}  // namespace

void HookNickChanges(LoadedPlugin& plugin) { weechat_hook_signal("*,irc_in2_nick", NickChanged, &plugin, nullptr); }

}  // namespace zorvek_weechat
