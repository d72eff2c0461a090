#include "outgoing.h"

#include <string>
#include <string_view>

#include "conversations.h"
#include "hexchat_api.h"
#include "irc_lines.h"
#include "irc_text.h"
#include "message_spans.h"

namespace zorvek_hexchat {

namespace {

// An IRC line is at most 512 bytes with its CR LF, and the server relays it
// with ":nick!user@host " before it: the user and host are not known here,
// so as much room as they may take is kept.
constexpr std::size_t kIrcLine = 510;
constexpr std::size_t kUserAndHost = 10 + 1 + 63;
constexpr std::string_view kActionOpen =
    "\x01"
    "ACTION ";

std::size_t RoomForText(std::string_view nick, std::string_view target, bool action) {
  const std::size_t overhead = 1 + nick.size() + 1 + kUserAndHost + std::string_view(" PRIVMSG ").size() +
                               target.size() + 2 + (action ? kActionOpen.size() + 1 : 0);
  return overhead + 64 < kIrcLine ? kIrcLine - overhead : 64;
}

// Sends what is typed in the current tab, translated by its setting; false
// when it is not the plug-in's to send (HexChat sends it as it is).
bool Send(PluginContext& context, std::string_view typed, bool action) {
  const TabState tab = CurrentTab();
  const TabType type = tab.type;
  // Not connected, HexChat sends nothing, and says so.
  if ((type != TabType::kChannel && type != TabType::kQuery) || !tab.connected) return false;
  const std::string target = Info("channel");
  // What is said to a service is never translated.
  if (typed.empty() || zorvek_bridge::IsServiceName(target)) return false;
  const std::string key = CurrentKey();
  if (context.bridge.SettingsOf(key).outgoing == zorvek_bridge::State::None) return false;
  if (!IsSafeName(target)) {
    Print("Not sent: this tab's name cannot be sent to safely. As typed: " + std::string(typed));
    return true;
  }
  const zorvek_bridge::Spans spans = MessageSpans(typed, type == TabType::kChannel);
  const zorvek_bridge::OutgoingAnswer answer = context.bridge.OnOutgoing(key, typed, spans);
  if (!answer.send) {
    Print(answer.notice);
    return true;
  }
  const std::string nick = Info("nick");
  const std::string prefix = type == TabType::kChannel ? PrefixOf(nick) : "";
  // The translation keeps every byte's place, so the lines cut from what was
  // typed cut the translation at the same places.
  for (const zorvek_bridge::TextRange& line :
       zorvek_bridge::IrcLines(typed, spans, RoomForText(nick, target, action))) {
    const std::string sent = answer.text.substr(line.begin, line.end - line.begin);
    const std::string shown(typed.substr(line.begin, line.end - line.begin));
    // QUOTE, not SAY, which would come back to this hook.
    if (action) {
      Command("QUOTE PRIVMSG " + target + " :" + std::string(kActionOpen) + sent + "\x01");
      ph->hexchat_emit_print(ph, "Your Action", nick.c_str(), shown.c_str(), prefix.c_str(), nullptr);
    } else {
      Command("QUOTE PRIVMSG " + target + " :" + sent);
      ph->hexchat_emit_print(ph, "Your Message", nick.c_str(), shown.c_str(), prefix.c_str(), nullptr);
    }
  }
  return true;
}

int Typed(char*[], char* word_eol[], void* data) {
  return Send(*static_cast<PluginContext*>(data), word_eol[1], false) ? HEXCHAT_EAT_ALL : HEXCHAT_EAT_NONE;
}

int Me(char*[], char* word_eol[], void* data) {
  return Send(*static_cast<PluginContext*>(data), word_eol[2], true) ? HEXCHAT_EAT_ALL : HEXCHAT_EAT_NONE;
}

}  // namespace

void HookOutgoing(PluginContext& context) {
  // "": what is typed without a command, and SAY.
  ph->hexchat_hook_command(ph, "", HEXCHAT_PRI_NORM, Typed, nullptr, &context);
  ph->hexchat_hook_command(ph, "ME", HEXCHAT_PRI_NORM, Me, nullptr, &context);
}

}  // namespace zorvek_hexchat
