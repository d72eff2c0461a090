#include "incoming.h"

#include <optional>
#include <string>
#include <string_view>

#include "conversations.h"
#include "hexchat_api.h"
#include "irc_names.h"
#include "irc_text.h"
#include "message_spans.h"
#include "printed_lines.h"

namespace zorvek_hexchat {

namespace {

// The kinds of message an entry of HexChat's "ignore" list covers, by bit.
constexpr int kIgnorePrivate = 1 << 0;
constexpr int kIgnoreChannel = 1 << 2;
constexpr int kIgnoreCtcp = 1 << 3;
constexpr int kUnignore = 1 << 5;

// Whether HexChat's ignore list covers a message from `address`: such a
// message is left to HexChat, which then does not show it.
bool IsIgnored(std::string_view address, bool is_private, bool is_action) {
  hexchat_list* list = ph->hexchat_list_get(ph, "ignore");
  if (list == nullptr) return false;
  const int kind = (is_private ? kIgnorePrivate : kIgnoreChannel) | (is_action ? kIgnoreCtcp : 0);
  bool ignored = false;
  while (ph->hexchat_list_next(ph, list)) {
    const char* mask = ph->hexchat_list_str(ph, list, "mask");
    const int flags = ph->hexchat_list_int(ph, list, "flags");
    if (mask == nullptr || !MatchesMask(mask, address)) continue;
    if ((flags & kUnignore) != 0) {
      ignored = false;
      break;
    }
    if ((flags & kind) != 0) ignored = true;
  }
  ph->hexchat_list_free(ph, list);
  return ignored;
}

// Whether a channel message names you: your nick, or a word of HexChat's
// "extra words to highlight", as a whole word.
bool NamesYou(std::string_view text, const std::string& own_nick) {
  if (HoldsWord(text, own_nick)) return true;
  const char* extra = nullptr;
  int unused = 0;
  if (ph->hexchat_get_prefs(ph, "irc_extra_hilight", &extra, &unused) != 1 || extra == nullptr) return false;
  std::string_view words = extra;
  while (!words.empty()) {
    const std::size_t comma = words.find(',');
    std::string_view word = words.substr(0, comma);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    if (HoldsWord(text, word)) return true;
    if (comma == std::string_view::npos) break;
    words.remove_prefix(comma + 1);
  }
  return false;
}

const char* EventFor(bool is_private, bool is_action, bool names_you) {
  if (is_private) return is_action ? "Private Action to Dialog" : "Private Message to Dialog";
  if (is_action) return names_you ? "Channel Action Hilight" : "Channel Action";
  return names_you ? "Channel Msg Hilight" : "Channel Message";
}

// The tab of the conversation `name` on the current server; a query's tab
// is opened, without taking the focus, as HexChat would for the message.
hexchat_context* TabOf(const std::string& name, bool is_private) {
  const std::string server = Info("server");
  const char* server_name = server.empty() ? nullptr : server.c_str();
  hexchat_context* tab = ph->hexchat_find_context(ph, server_name, name.c_str());
  if (tab == nullptr && is_private) {
    Command("QUERY -nofocus " + name);
    tab = ph->hexchat_find_context(ph, server_name, name.c_str());
  }
  return tab;
}

int Received(char* word[], char* word_eol[], hexchat_event_attrs* attrs, void* data) {
  auto& context = *static_cast<PluginContext*>(data);
  std::string_view address = word[1];
  std::string_view text = word_eol[4];
  if (!address.starts_with(':') || !text.starts_with(':')) return HEXCHAT_EAT_NONE;
  address.remove_prefix(1);
  text.remove_prefix(1);
  const std::string nick(address.substr(0, address.find('!')));
  const std::string target = word[3];
  const std::string own_nick = Info("nick");
  // What services say is theirs; your own messages echoed back are not received.
  if (nick.empty() || target.empty() || zorvek_bridge::IsServiceName(nick) ||
      ph->hexchat_nickcmp(ph, nick.c_str(), own_nick.c_str()) == 0) {
    return HEXCHAT_EAT_NONE;
  }
  const bool is_private = ph->hexchat_nickcmp(ph, target.c_str(), own_nick.c_str()) == 0;
  const std::string& conversation = is_private ? nick : target;
  // The name goes into a command (QUERY) and a search for its tab.
  if (!IsSafeName(conversation)) return HEXCHAT_EAT_NONE;
  const std::string key = KeyFor(conversation);
  if (context.bridge.SettingsOf(key).incoming == zorvek_bridge::State::None) return HEXCHAT_EAT_NONE;
  const std::optional<zorvek_bridge::TextRange> range = zorvek_bridge::TranslatableRange(text);
  // A CTCP request or reply other than an action; or an empty text, left as it came.
  if (!range || range->begin == range->end) return HEXCHAT_EAT_NONE;
  const bool is_action = range->begin > 0;
  if (IsIgnored(address, is_private, is_action)) return HEXCHAT_EAT_NONE;

  // Its tab first: a channel's members are read there.
  hexchat_context* tab = TabOf(conversation, is_private);
  if (tab == nullptr) return HEXCHAT_EAT_NONE;
  hexchat_context* before = ph->hexchat_get_context(ph);
  ph->hexchat_set_context(ph, tab);
  const std::string_view words = text.substr(range->begin, range->end - range->begin);
  const zorvek_bridge::IncomingAnswer answer = context.bridge.OnIncoming(key, words, MessageSpans(words, !is_private));
  if (!answer.shown && !answer.notice) {
    ph->hexchat_set_context(ph, before);
    return HEXCHAT_EAT_NONE;
  }
  const std::string shown = answer.shown ? *answer.shown : std::string(words);
  const bool names_you = !is_private && (NamesYou(shown, own_nick) || NamesYou(words, own_nick));
  const std::string prefix = is_private ? "" : PrefixOf(nick);
  ph->hexchat_emit_print_attrs(ph, attrs, EventFor(is_private, is_action, names_you), nick.c_str(), shown.c_str(),
                               prefix.c_str(), nullptr);
  if (answer.notice) PrintError(*answer.notice);
  ph->hexchat_set_context(ph, before);
  return HEXCHAT_EAT_ALL;
}

}  // namespace

void HookIncoming(PluginContext& context) {
  ph->hexchat_hook_server_attrs(ph, "PRIVMSG", HEXCHAT_PRI_NORM, Received, &context);
}

}  // namespace zorvek_hexchat
