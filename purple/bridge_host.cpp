#include "bridge_host.h"

#include <purple.h>

#include <ctime>
#include <string>
#include <string_view>

#include "piecewise_translation.h"

namespace zorvek_purple {

namespace {

// The list of valid states ends each line with "<br>", the last one too,
// which a conversation would show as an empty line.
std::string_view WithoutTrailingBreaks(std::string_view text) {
  while (text.ends_with("<br>")) text.remove_suffix(4);
  return text;
}

}  // namespace

int32_t BridgeHost::ShowCommandReply(const char* text) {
  if (reply_conversation_ == nullptr || text == nullptr) return 0;
  const std::string reply(WithoutTrailingBreaks(text));
  const auto flags = static_cast<PurpleMessageFlags>(PURPLE_MESSAGE_SYSTEM | PURPLE_MESSAGE_NO_LOG);
  purple_conversation_write(reply_conversation_, nullptr, reply.c_str(), flags, std::time(nullptr));
  return 1;
}

int32_t BridgeHost::ShowTranslatedIM(char*) { return kTranslationShown; }

}  // namespace zorvek_purple
