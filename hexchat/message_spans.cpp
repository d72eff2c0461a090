/*
 * Builds one list of spans in steps, each adding to the last: IRC's own, channel names, then, in a
 * channel, an addressee matched against nicks read afresh from HexChat.
 */
#include "message_spans.h"

#include <string>
#include <vector>

#include "hexchat_api.h"
#include "irc_text.h"
#include "name_spans.h"

namespace zorvek_hexchat {

namespace {

// The nicks of the current channel's members.
std::vector<std::string> MemberNicks() {
  std::vector<std::string> nicks;
  hexchat_list* list = ph->hexchat_list_get(ph, "users");
  if (list == nullptr) return nicks;
  while (ph->hexchat_list_next(ph, list)) {
    const char* nick = ph->hexchat_list_str(ph, list, "nick");
    if (nick != nullptr) nicks.emplace_back(nick);
  }
  // The nicks are copied by now, so none of them points into the freed list.
  ph->hexchat_list_free(ph, list);
  return nicks;
}

}  // namespace

zorvek_bridge::Spans MessageSpans(std::string_view text, bool in_channel) {
  zorvek_bridge::Spans spans = zorvek_bridge::IrcTextSpans(text);
  zorvek_bridge::AddChannelNames(text, spans);
  if (in_channel) zorvek_bridge::AddAddressee(text, MemberNicks(), spans);
  return spans;
}

}  // namespace zorvek_hexchat
