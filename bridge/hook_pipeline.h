// A whole message through the module's hooks: any length, with protected
// spans, exactly as if the module had no cap on a message's length.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "module_loader.h"
#include "protected_spans.h"

namespace zorvek_bridge {

// What the host object answers to ShowTranslatedIM; the module passes it on
// as OnReceiveIM's result, which tells the core a piece was translated.
inline constexpr int32_t kTranslationShown = 1;

// "[Translated: " and "]", the module's bracket around a received message.
inline constexpr std::size_t kBracketOpenLength = 13;

// What TranslateOutgoing throws when the module hands a piece back at
// another length: its text can no longer be put in place, and the message
// must not go out as typed instead.
class TranslationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` after OnSendIM by the module's current outgoing setting: every
// letter outside tags and `protect`'s bytes translated, tags, those bytes and
// every other byte as they came, at the same positions. Throws
// TranslationError when the module changes a piece's length.
std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, std::string_view text,
                              const ProtectedBytes& protect);

inline std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, std::string_view text,
                                     const Spans& spans) {
  return TranslateOutgoing(module, text, ProtectedBytes(text.size(), spans));
}

// `text` after OnReceiveIM by the module's current incoming setting: one
// "[Translated: ...]" around the whole translation, `protect`'s bytes as they
// came. Empty when the module translated nothing (incoming "None"). The host
// object must answer ShowTranslatedIM with kTranslationShown.
std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, std::string_view text,
                                             const ProtectedBytes& protect);

inline std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, std::string_view text,
                                                    const Spans& spans) {
  return TranslateIncoming(module, text, ProtectedBytes(text.size(), spans));
}

}  // namespace zorvek_bridge
