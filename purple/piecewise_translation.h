// A whole message through the module's hooks, however long, with its
// entities kept out of the translation's reach.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "module_loader.h"

namespace zorvek_purple {

// What ShowTranslatedIM answers: the module passes it on as OnReceiveIM's
// result, which tells the bridge that a piece was translated.
inline constexpr int32_t kTranslationShown = 1;

// `text` after OnSendIM, handed over in pieces the module takes whole; the
// translated pieces join into the whole translated message.
std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, const char* contact, std::string_view text);

// `text` after OnReceiveIM, in pieces, each in a buffer with room for the
// bracket: one "[Translated: ...]" part for each piece. Empty when the module
// showed nothing (incoming translation "None"): the message stays as it came.
// The host object must answer ShowTranslatedIM with kTranslationShown.
std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, const char* contact,
                                             std::string_view text);

}  // namespace zorvek_purple
