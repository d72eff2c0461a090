#include "message_modifiers.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"
#include "buffers.h"
#include "irc/several_targets.h"
#include "irc_message.h"
#include "irc_text.h"
#include "loaded_plugin.h"
#include "name_spans.h"
#include "refusals.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

using zorvek_bridge::TextRange;

// The part of `line` the module may rewrite, the text of a parsed PRIVMSG or
// the words of its action, as positions in the whole line; nothing when
// there is nothing to translate.
std::optional<TextRange> WordsOf(std::string_view line, const ParsedMessage& message) {
  const std::optional<TextRange> words = zorvek_bridge::TranslatableRange(line.substr(message.text));
  if (!words || words->begin == words->end) return std::nullopt;
  return TextRange{message.text + words->begin, message.text + words->end};
}

// The spans a message's text keeps as it is: IRC's own, channel names, and
// in a channel the member it is addressed to.
zorvek_bridge::Spans KeptSpans(const char* server, const std::string& conversation, std::string_view text) {
  zorvek_bridge::Spans spans = zorvek_bridge::IrcTextSpans(text);
  zorvek_bridge::AddChannelNames(text, spans);
  if (IsChannel(server, conversation)) {
    const std::string server_name = server != nullptr ? server : "";
    zorvek_bridge::AddAddressee(text, AddressedMembers(ConversationBuffer(server_name, conversation), text), spans);
  }
  return spans;
}

std::string Replaced(std::string_view line, TextRange words, std::string_view replacement) {
  std::string result(line.substr(0, words.begin));
  result += replacement;
  result += line.substr(words.end);
  return result;
}

void ShowPending(LoadedPlugin& plugin) {
  for (const PendingNotice& notice : plugin.pending) {
    t_gui_buffer* buffer = ConversationBuffer(notice.server, notice.name);
    if (notice.typed.empty()) {
      PrintError(buffer, notice.text);
    } else {
      ShowRefusal(buffer, notice.text, notice.typed);
    }
  }
  plugin.pending.clear();
}

// Once WeeChat has shown a received message: the notices it caused.
int ShowPendingNotices(const void* pointer, void*, const char*, const char*, void*) {
  ShowPending(*static_cast<LoadedPlugin*>(const_cast<void*>(pointer)));
  return WEECHAT_RC_OK;
}

// The timer's one call, after what you typed is shown.
int ShowPendingAfterTyped(const void* pointer, void*, int) {
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  plugin.pending_timer = nullptr;
  ShowPending(plugin);
  return WEECHAT_RC_OK;
}

// A PRIVMSG on its way out whose settings ask for a translation, and the
// bridge's answer for its text.
struct OutgoingPrivmsg {
  std::string conversation;
  TextRange words;
  std::string_view typed;
  zorvek_bridge::OutgoingAnswer answer;
};

std::optional<OutgoingPrivmsg> Translated(LoadedPlugin& plugin, const char* server, const char* line) {
  const std::optional<ParsedMessage> message = ParseMessage(server, line);
  if (!message || message->target.empty()) return std::nullopt;
  const std::optional<TextRange> words = WordsOf(line, *message);
  if (!words) return std::nullopt;
  const std::string_view typed = std::string_view(line).substr(words->begin, words->end - words->begin);
  // One line to several at once cannot be translated for one of them alone.
  std::string first_translating;
  if (std::optional<std::string> several =
          zorvek_bridge::irc::SeveralTargetsRefusal(message->target, typed, [&](std::string_view one) {
            const std::string name = ConversationOf(server, std::string(one));
            const bool translates =
                !zorvek_bridge::IsServiceName(name) &&
                plugin.bridge.SettingsOf(zorvek_bridge::IrcConversationKey(server, name)).outgoing !=
                    zorvek_bridge::State::None;
            if (translates) first_translating = name;
            return translates;
          })) {
    return OutgoingPrivmsg{first_translating, *words, typed, {false, {}, std::move(*several)}};
  }
  // "@#c" is the channel's, never a service's "nick@server".
  std::string conversation = ConversationOf(server, message->target);
  if (zorvek_bridge::IsServiceName(conversation)) return std::nullopt;
  const std::string key = zorvek_bridge::IrcConversationKey(server, conversation);
  // With None nothing is looked up: the line goes as it is.
  if (plugin.bridge.SettingsOf(key).outgoing == zorvek_bridge::State::None) return std::nullopt;
  zorvek_bridge::OutgoingAnswer answer = plugin.bridge.OnOutgoing(key, typed, KeptSpans(server, conversation, typed));
  plugin.NoteModuleState();
  return OutgoingPrivmsg{std::move(conversation), *words, typed, std::move(answer)};
}

// irc_out1: the whole message, before WeeChat cuts it into lines and shows
// them in your buffer. One that cannot be translated is dropped here, so
// that your buffer never shows it as sent; the refusal, with the text as
// typed, is shown in its place. One that can is translated line by line at
// irc_out, so that your buffer shows what you typed.
char* OutgoingWhole(const void* pointer, void*, const char*, const char* server, const char* line) {
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  const std::optional<OutgoingPrivmsg> message = Translated(plugin, server, line);
  if (!message || message->answer.send) return nullptr;
  ShowRefusal(ConversationBuffer(server != nullptr ? server : "", message->conversation), message->answer.notice,
              message->typed);
  return strdup("");  // WeeChat's way to send nothing
}

char* Outgoing(const void* pointer, void*, const char*, const char* server, const char* line) {
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  const std::optional<OutgoingPrivmsg> message = Translated(plugin, server, line);
  if (!message) return nullptr;
  if (!message->answer.send) {
    // A line of a message whose whole went through: your buffer shows it as
    // typed once it is sent, so the refusal follows it, at the next turn of
    // WeeChat's loop.
    plugin.pending.push_back(
        {server != nullptr ? server : "", message->conversation, message->answer.notice, std::string(message->typed)});
    if (plugin.pending_timer == nullptr) {
      plugin.pending_timer = weechat_hook_timer(1, 0, 1, ShowPendingAfterTyped, &plugin, nullptr);
    }
    return strdup("");
  }
  if (message->answer.text == message->typed) return nullptr;
  return strdup(Replaced(line, message->words, message->answer.text).c_str());
}

char* Incoming(const void* pointer, void*, const char*, const char* server, const char* line) {
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  const std::optional<ParsedMessage> message = ParseMessage(server, line);
  if (!message || message->nick.empty() || message->target.empty() || zorvek_bridge::IsServiceName(message->nick)) {
    return nullptr;
  }
  // A server that echoes what you send hands your own messages back: they were not received.
  if (zorvek_ascii::EqualsIgnoringCase(message->nick, OwnNick(server))) return nullptr;
  const std::optional<TextRange> words = WordsOf(line, *message);
  if (!words) return nullptr;
  // A channel's messages belong to the channel, the others to the sender's query.
  std::string conversation = ConversationOf(server, message->target);
  if (!IsChannel(server, conversation)) conversation = message->nick;
  const std::string key = zorvek_bridge::IrcConversationKey(server, conversation);
  if (plugin.bridge.SettingsOf(key).incoming == zorvek_bridge::State::None) return nullptr;
  const std::string_view text = std::string_view(line).substr(words->begin, words->end - words->begin);
  const zorvek_bridge::Spans spans = KeptSpans(server, conversation, text);
  const zorvek_bridge::IncomingAnswer answer = plugin.bridge.OnIncomingWith(
      key, text, [&](zorvek_bridge::ModuleSession& session, zorvek_bridge::State incoming, bool show_original) {
        std::optional<std::string> shown = session.Receive(incoming, text, spans);
        if (!shown) return shown;
        shown = zorvek_bridge::WithBracketReset(std::move(*shown), text);
        if (show_original) *shown += " Original: " + std::string(text);
        return shown;
      });
  plugin.NoteModuleState();
  if (answer.notice) plugin.pending.push_back({server != nullptr ? server : "", conversation, *answer.notice, {}});
  if (!answer.shown) return nullptr;
  std::string shown = Replaced(line, *words, *answer.shown);
  // An action with text after it, shown as one action rather than cut in two.
  if (std::optional<std::string> whole =
          zorvek_bridge::ActionWithRestInside(std::string_view(shown).substr(message->text))) {
    shown = shown.substr(0, message->text) + *whole;
  }
  return strdup(shown.c_str());
}

}  // namespace

void HookMessageModifiers(LoadedPlugin& plugin) {
  // Lower case: WeeChat compares modifier names without case.
  weechat_hook_modifier("irc_out1_privmsg", OutgoingWhole, &plugin, nullptr);
  weechat_hook_modifier("irc_out_privmsg", Outgoing, &plugin, nullptr);
  weechat_hook_modifier("irc_in2_privmsg", Incoming, &plugin, nullptr);
  weechat_hook_signal("*,irc_in2_privmsg", ShowPendingNotices, &plugin, nullptr);
}

}  // namespace zorvek_weechat
