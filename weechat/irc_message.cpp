/*
 * Reads IRC messages and server facts by asking WeeChat, through hashtables for parsing and text
 * infos for the rest. Answers are copied into strings and WeeChat's memory is freed before
 * returning, so callers own what they get. A missing field or info becomes an empty string.
 */
#include "irc_message.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ascii.h"
#include "irc_text.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

std::string Field(t_hashtable* table, const char* key) {
  const auto* value = static_cast<const char*>(weechat_hashtable_get(table, key));
  return value != nullptr ? value : "";
}

std::string Info(const char* name, const std::string& arguments) {
  char* answer = weechat_info_get(name, arguments.c_str());
  std::string value = answer != nullptr ? answer : "";
  // free() accepts null, so a missing answer needs no case of its own.
  std::free(answer);
  return value;
}

}  // namespace

std::optional<ParsedMessage> ParseMessage(const char* server, const char* message) {
  t_hashtable* input = weechat_hashtable_new(8, WEECHAT_HASHTABLE_STRING, WEECHAT_HASHTABLE_STRING, nullptr, nullptr);
  if (input == nullptr) return std::nullopt;
  weechat_hashtable_set(input, "message", message);
  // A null server is left out of the table; `message` must not be null, as its length is taken
  // below.
  if (server != nullptr) weechat_hashtable_set(input, "server", server);
  t_hashtable* output = weechat_info_get_hashtable("irc_message_parse", input);
  weechat_hashtable_free(input);
  if (output == nullptr) return std::nullopt;
  ParsedMessage parsed{Field(output, "nick"), Field(output, "channel"), Field(output, "arguments"), 0};
  // Copied before the table is freed, since the table owns its strings.
  const std::string text_position = Field(output, "pos_text");
  weechat_hashtable_free(output);
  long position = -1;
  const auto [end, error] =
      std::from_chars(text_position.data(), text_position.data() + text_position.size(), position);
  // The position must be a whole number within the message. For ":n PRIVMSG #c :hi" it is 15,
  // where "hi" begins; a missing or negative one becomes the length, 17, so that
  // message.substr(text) is empty and never out of range.
  if (error != std::errc() || end != text_position.data() + text_position.size() || position < 0 ||
      static_cast<std::size_t>(position) > std::strlen(message)) {
    position = static_cast<long>(std::strlen(message));  // no text
  }
  parsed.text = static_cast<std::size_t>(position);
  return parsed;
}

bool IsChannel(const char* server, const std::string& name) {
  // The info takes "SERVER,NAME" and answers "1" for a channel.
  return Info("irc_is_channel", std::string(server != nullptr ? server : "") + "," + name) == "1";
}

std::string ConversationOf(const char* server, const std::string& target) {
  const std::string server_name = server != nullptr ? server : "";
  const std::string statusmsg = Info("irc_server_isupport_value", server_name + ",STATUSMSG");
  const std::string channel(zorvek_bridge::WithoutStatusPrefix(target, statusmsg));
  // The shortened name counts only if something was taken off and a channel is left: "@#c" gives
  // "#c", but "@nick" stays whole, as "nick" is no channel.
  return channel != target && IsChannel(server, channel) ? channel : target;
}

std::string OwnNick(const char* server) { return Info("irc_nick", server != nullptr ? server : ""); }

std::vector<std::string> AddressedMembers(t_gui_buffer* buffer, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && zorvek_ascii::IsSpace(text[start])) ++start;
  // For " nick: hi" start is 1 and end is 5, giving "nick". A text beginning with ":" gives
  // nobody, and "well then: go" asks for a member "well then", whom the nicklist does not have.
  const std::size_t end = text.find_first_of(":,", start);
  if (end == std::string_view::npos || end == start) return {};
  const std::string nick(text.substr(start, end - start));
  if (buffer == nullptr || weechat_nicklist_search_nick(buffer, nullptr, nick.c_str()) == nullptr) return {};
  return {nick};
}

}  // namespace zorvek_weechat
