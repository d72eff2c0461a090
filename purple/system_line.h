// Writing the bridge's own lines into a conversation.
#pragma once

#include <string_view>

typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// Writes `html` into `conversation` as a system message, not sent and not
// logged, marked as an error when `error` (Pidgin shows it in red);
// libpurple shows its "<br>" as line breaks, and a last "<br>" is dropped,
// which would show as an empty line.
void WriteSystemLine(PurpleConversation* conversation, std::string_view html, bool error = false);

}  // namespace zorvek_purple
