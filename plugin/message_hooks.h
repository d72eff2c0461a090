// Applying the translation settings to the messages going out and coming in.
#pragma once

#include <cstdint>

namespace zorvek {

// Translates an outgoing message in place by OutputTranslation. Returns 0.
std::int32_t TranslateOutgoingMessage(char* message);

// Rewrites an incoming message as "[Translated: ...]" by InputTranslation and
// hands it to the host. Returns the host's result, or 0 when nothing was
// translated.
std::int32_t TranslateIncomingMessage(char* message);

}  // namespace zorvek
