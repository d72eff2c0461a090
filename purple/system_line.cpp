#include "system_line.h"

#include <purple.h>

#include <ctime>
#include <string>

namespace zorvek_purple {

void WriteSystemLine(PurpleConversation* conversation, std::string_view text) {
  if (conversation == nullptr) return;
  while (text.ends_with("<br>")) text.remove_suffix(4);
  const std::string line(text);
  const auto flags = static_cast<PurpleMessageFlags>(PURPLE_MESSAGE_SYSTEM | PURPLE_MESSAGE_NO_LOG);
  purple_conversation_write(conversation, nullptr, line.c_str(), flags, std::time(nullptr));
}

}  // namespace zorvek_purple
