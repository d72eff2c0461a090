#include "bridge_host.h"

#include <purple.h>

#include <ctime>

#include "piecewise_translation.h"

namespace zorvek_purple {

int32_t BridgeHost::ShowCommandReply(const char* text) {
  if (reply_conversation_ == nullptr || text == nullptr) return 0;
  const auto flags = static_cast<PurpleMessageFlags>(PURPLE_MESSAGE_SYSTEM | PURPLE_MESSAGE_NO_LOG);
  purple_conversation_write(reply_conversation_, nullptr, text, flags, std::time(nullptr));
  return 1;
}

int32_t BridgeHost::ShowTranslatedIM(char*) { return kTranslationShown; }

}  // namespace zorvek_purple
