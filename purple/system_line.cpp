/*
 * Strips trailing line breaks and writes the rest as a system line that is kept out of the log; a
 * null conversation is ignored.
 */
#include "system_line.h"

#include <purple.h>

#include <ctime>
#include <string>

namespace zorvek_purple {

void WriteSystemLine(PurpleConversation* conversation, std::string_view html, bool error) {
  if (conversation == nullptr) return;
  while (html.ends_with("<br>")) html.remove_suffix(4);
  // A view need not end in a null byte, which c_str() guarantees.
  const std::string line(html);
  int flags = PURPLE_MESSAGE_SYSTEM | PURPLE_MESSAGE_NO_LOG;
  if (error) flags |= PURPLE_MESSAGE_ERROR;
  purple_conversation_write(conversation, nullptr, line.c_str(), static_cast<PurpleMessageFlags>(flags),
                            std::time(nullptr));
}

}  // namespace zorvek_purple
