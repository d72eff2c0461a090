// The host object the bridge hands the module: it shows command replies in
// the conversation where the command was typed.
#pragma once

#include <cstdint>

#include "host_interface.h"

typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

class BridgeHost final : public PluginHost {
 public:
  void HostReserved() override {}

  // Writes the reply into the reply conversation as a system message, not
  // sent and not logged; libpurple renders its "<br>" as line breaks, and a
  // last "<br>" is dropped.
  int32_t ShowCommandReply(const char* text) override;

  // Only acknowledges: the bridge puts the translation back into libpurple's
  // own message, which libpurple then shows the usual way.
  int32_t ShowTranslatedIM(char* message) override;

  // Where replies go, for the duration of one command.
  void SetReplyConversation(PurpleConversation* conversation) { reply_conversation_ = conversation; }

 private:
  PurpleConversation* reply_conversation_ = nullptr;
};

}  // namespace zorvek_purple
