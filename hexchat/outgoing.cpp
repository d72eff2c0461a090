#include "outgoing.h"

#include <string>
#include <string_view>

#include "conversations.h"
#include "hexchat_api.h"
#include "irc/several_targets.h"
#include "irc_lines.h"
#include "irc_text.h"
#include "message_spans.h"
#include "printed_lines.h"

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

// The fewest bytes of text a line is sent with; a target too long to leave
// that much is refused rather than sent in lines over 512 bytes.
constexpr std::size_t kLeastText = 32;

// The bytes of text each line can hold; 0 when not even kLeastText.
std::size_t RoomForText(std::string_view nick, std::string_view target, bool action) {
  const std::size_t overhead = 1 + nick.size() + 1 + kUserAndHost + std::string_view(" PRIVMSG ").size() +
                               target.size() + 2 + (action ? kActionOpen.size() + 1 : 0);
  return overhead + kLeastText <= kIrcLine ? kIrcLine - overhead : 0;
}

enum class Kind {
  kMessage,    // typed in the target's tab: shown as "Your Message"
  kAction,     // /me in the target's tab: "Your Action"
  kMessageTo,  // /msg from any tab: "Message Send" there
};

// Sends `typed` to `target`, translated by the setting of the conversation
// with it; false when it is not the plug-in's to send (HexChat sends it as
// it is: the setting is None, or `target` a service).
bool SendTo(PluginContext& context, const std::string& target, std::string_view typed, Kind kind, bool in_channel) {
  // One line to several at once cannot be translated for one of them alone.
  const std::optional<std::string> several =
      zorvek_bridge::irc::SeveralTargetsRefusal(target, typed, [&](std::string_view one) {
        return !zorvek_bridge::IsServiceName(one) &&
               context.bridge.SettingsOf(KeyFor(std::string(one))).outgoing != zorvek_bridge::State::None;
      });
  if (several) {
    PrintError(*several);
    return true;
  }
  // What is said to a service is never translated.
  if (typed.empty() || zorvek_bridge::IsServiceName(target)) return false;
  const std::string key = KeyFor(target);
  if (context.bridge.SettingsOf(key).outgoing == zorvek_bridge::State::None) return false;
  if (!IsSafeName(target)) {
    PrintError("Not sent: this conversation's name cannot go into an IRC line safely. As typed: " + std::string(typed));
    return true;
  }
  const zorvek_bridge::Spans spans = MessageSpans(typed, in_channel);
  const zorvek_bridge::OutgoingAnswer answer = context.bridge.OnOutgoing(key, typed, spans);
  if (!answer.send) {
    PrintError(answer.notice);
    return true;
  }
  const std::string nick = Info("nick");
  const std::string prefix = in_channel ? PrefixOf(nick) : "";
  const bool action = kind == Kind::kAction;
  const std::size_t room = RoomForText(nick, target, action);
  if (room == 0) {
    PrintError("Not sent: this conversation's name leaves an IRC line no room for the message. As typed: " +
               std::string(typed));
    return true;
  }
  // The translation keeps every byte's place, so the lines cut from what was
  // typed cut the translation at the same places.
  for (const zorvek_bridge::TextRange& line : zorvek_bridge::IrcLines(typed, spans, room)) {
    const std::string sent = answer.text.substr(line.begin, line.end - line.begin);
    const std::string shown(typed.substr(line.begin, line.end - line.begin));
    // QUOTE, not SAY or MSG, which would come back to these hooks.
    if (action) {
      Command("QUOTE PRIVMSG " + target + " :" + std::string(kActionOpen) + sent + "\x01");
      ph->hexchat_emit_print(ph, "Your Action", nick.c_str(), shown.c_str(), prefix.c_str(), nullptr);
    } else {
      Command("QUOTE PRIVMSG " + target + " :" + sent);
      if (kind == Kind::kMessage) {
        ph->hexchat_emit_print(ph, "Your Message", nick.c_str(), shown.c_str(), prefix.c_str(), nullptr);
      } else {
        ph->hexchat_emit_print(ph, "Message Send", target.c_str(), shown.c_str(), nullptr);
      }
    }
  }
  return true;
}

// Sends what is typed in the current tab to its channel or query.
bool SendHere(PluginContext& context, std::string_view typed, Kind kind) {
  const TabState tab = CurrentTab();
  // Not connected, HexChat sends nothing, and says so.
  if ((tab.type != TabType::kChannel && tab.type != TabType::kQuery) || !tab.connected) return false;
  return SendTo(context, Info("channel"), typed, kind, tab.type == TabType::kChannel);
}

int Typed(char*[], char* word_eol[], void* data) {
  return SendHere(*static_cast<PluginContext*>(data), word_eol[1], Kind::kMessage) ? HEXCHAT_EAT_ALL : HEXCHAT_EAT_NONE;
}

int Me(char*[], char* word_eol[], void* data) {
  return SendHere(*static_cast<PluginContext*>(data), word_eol[2], Kind::kAction) ? HEXCHAT_EAT_ALL : HEXCHAT_EAT_NONE;
}

// MSG NICK TEXT (or a channel): from any tab, by the setting of the conversation with NICK.
int Msg(char* word[], char* word_eol[], void* data) {
  if (!CurrentTab().connected) return HEXCHAT_EAT_NONE;
  // The members of the tab typed in are not the target's: no addressee is kept.
  return SendTo(*static_cast<PluginContext*>(data), word[2], word_eol[3], Kind::kMessageTo, false) ? HEXCHAT_EAT_ALL
                                                                                                   : HEXCHAT_EAT_NONE;
}

}  // namespace

void HookOutgoing(PluginContext& context) {
  // "": what is typed without a command, and SAY.
  ph->hexchat_hook_command(ph, "", HEXCHAT_PRI_NORM, Typed, nullptr, &context);
  ph->hexchat_hook_command(ph, "ME", HEXCHAT_PRI_NORM, Me, nullptr, &context);
  ph->hexchat_hook_command(ph, "MSG", HEXCHAT_PRI_NORM, Msg, nullptr, &context);
}

}  // namespace zorvek_hexchat
