#include "message_modifiers.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "irc_message.h"
#include "ascii.h"
#include "irc_text.h"
#include "module_loading.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

using zorvek_bridge::IrcConversationKey;
using zorvek_bridge::IrcTextSpans;
using zorvek_bridge::IsServiceName;
using zorvek_bridge::TextRange;
using zorvek_bridge::TranslatableRange;

// The part of `line` the module may rewrite, the text of a parsed PRIVMSG or
// the words of its action, as positions in the whole line.
std::optional<TextRange> WordsOf(std::string_view line, const ParsedMessage& message) {
  const std::optional<TextRange> words = TranslatableRange(line.substr(message.text));
  if (!words) return std::nullopt;
  return TextRange{message.text + words->begin, message.text + words->end};
}

// A new line for WeeChat, which frees it: `line` with `words` replaced.
char* Rewritten(std::string_view line, TextRange words, std::string_view replacement) {
  std::string result(line.substr(0, words.begin));
  result += replacement;
  result += line.substr(words.end);
  return strdup(result.c_str());
}

char* Outgoing(const void* pointer, void*, const char*, const char* server, const char* line) {
  auto& context = *static_cast<BridgeContext*>(const_cast<void*>(pointer));
  const std::optional<ParsedMessage> message = ParseMessage(server, line);
  if (!message || message->target.empty() || IsServiceName(message->target)) return nullptr;
  const zorvek_bridge::State state = context.conversations.SettingsOf(IrcConversationKey(server, message->target)).outgoing;
  if (state == zorvek_bridge::State::None) return nullptr;
  const std::optional<TextRange> words = WordsOf(line, *message);
  if (!words) return nullptr;
  zorvek_bridge::ModuleSession* session = ModuleOrReport(context, nullptr, false);
  if (session == nullptr) return nullptr;
  const std::string_view text = std::string_view(line).substr(words->begin, words->end - words->begin);
  return Rewritten(line, *words, session->Send(state, text, IrcTextSpans(text)));
}

char* Incoming(const void* pointer, void*, const char*, const char* server, const char* line) {
  auto& context = *static_cast<BridgeContext*>(const_cast<void*>(pointer));
  const std::optional<ParsedMessage> message = ParseMessage(server, line);
  if (!message || message->nick.empty() || message->target.empty() || IsServiceName(message->nick)) return nullptr;
  // A server that echoes what you send hands your own messages back: they were not received.
  if (zorvek_ascii::ToLower(message->nick) == zorvek_ascii::ToLower(OwnNick(server))) return nullptr;
  // A channel's messages belong to the channel, the others to the sender's query.
  const std::string& conversation = IsChannel(server, message->target) ? message->target : message->nick;
  const zorvek_bridge::State state = context.conversations.SettingsOf(IrcConversationKey(server, conversation)).incoming;
  if (state == zorvek_bridge::State::None) return nullptr;
  const std::optional<TextRange> words = WordsOf(line, *message);
  if (!words) return nullptr;
  zorvek_bridge::ModuleSession* session = ModuleOrReport(context, nullptr, false);
  if (session == nullptr) return nullptr;
  const std::string_view text = std::string_view(line).substr(words->begin, words->end - words->begin);
  const std::optional<std::string> shown = session->Receive(state, text, IrcTextSpans(text));
  return shown ? Rewritten(line, *words, *shown) : nullptr;
}

}  // namespace

void HookMessageModifiers(BridgeContext& context) {
  // Lower case: WeeChat compares modifier names without case.
  weechat_hook_modifier("irc_out_privmsg", Outgoing, &context, nullptr);
  weechat_hook_modifier("irc_in2_privmsg", Incoming, &context, nullptr);
}

}  // namespace zorvek_weechat
