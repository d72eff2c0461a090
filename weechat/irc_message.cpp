#include "irc_message.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

std::string Field(t_hashtable* table, const char* key) {
  const auto* value = static_cast<const char*>(weechat_hashtable_get(table, key));
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<ParsedMessage> ParseMessage(const char* server, const char* message) {
  t_hashtable* input = weechat_hashtable_new(8, WEECHAT_HASHTABLE_STRING, WEECHAT_HASHTABLE_STRING, nullptr, nullptr);
  if (input == nullptr) return std::nullopt;
  weechat_hashtable_set(input, "message", message);
  if (server != nullptr) weechat_hashtable_set(input, "server", server);
  t_hashtable* output = weechat_info_get_hashtable("irc_message_parse", input);
  weechat_hashtable_free(input);
  if (output == nullptr) return std::nullopt;
  ParsedMessage parsed{Field(output, "nick"), Field(output, "channel"), 0};
  const std::string text_position = Field(output, "pos_text");
  weechat_hashtable_free(output);
  long position = -1;
  const auto [end, error] =
      std::from_chars(text_position.data(), text_position.data() + text_position.size(), position);
  if (error != std::errc() || end != text_position.data() + text_position.size() || position < 0 ||
      static_cast<std::size_t>(position) > std::strlen(message)) {
    return std::nullopt;
  }
  parsed.text = static_cast<std::size_t>(position);
  return parsed;
}

bool IsChannel(const char* server, const std::string& name) {
  const std::string arguments = std::string(server != nullptr ? server : "") + "," + name;
  char* answer = weechat_info_get("irc_is_channel", arguments.c_str());
  const bool channel = answer != nullptr && std::string_view(answer) == "1";
  std::free(answer);
  return channel;
}

std::string OwnNick(const char* server) {
  char* answer = weechat_info_get("irc_nick", server);
  std::string nick = answer != nullptr ? answer : "";
  std::free(answer);
  return nick;
}

}  // namespace zorvek_weechat
