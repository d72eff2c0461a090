#include "message_hooks.h"

#include <cstring>

#include "module_state.h"
#include "translator.h"
#include "user_zorvek/host_interface.h"

namespace zorvek {

namespace {

constexpr char kTranslatedPrefix[] = "[Translated: ";
constexpr char kTranslatedSuffix[] = "]";
constexpr std::size_t kTranslatedPrefixLength = sizeof kTranslatedPrefix - 1;
constexpr std::size_t kTranslatedSuffixLength = sizeof kTranslatedSuffix - 1;
static_assert(kTranslatedPrefixLength + kTranslatedSuffixLength == ZORVEK_RECEIVE_GROWTH);

// Translates `text` in the direction `state` names, also into `copy_to` when
// given. Null for None: the text is left as it is.
const ResultArea* Translate(TranslationState state, const char* text, std::size_t& length, char* copy_to) {
  if (state == TranslationState::ToEnglish) {
    return &TranslateToEnglish(text, length, copy_to);
  }
  if (state == TranslationState::ToZorvek) {
    return &TranslateToZorvek(text, length, copy_to);
  }
  return nullptr;
}

}  // namespace

std::int32_t TranslateOutgoingMessage(char* message) {
  if (message == nullptr) {
    return ZORVEK_SEND_DONE;
  }
  // The result, never longer than the message, is copied back over it in
  // the same pass that makes it.
  std::size_t length = 0;
  Translate(OutputTranslation, message, length, message);
  return ZORVEK_SEND_DONE;
}

std::int32_t TranslateIncomingMessage(char* message) {
  if (message == nullptr || Host == nullptr) {
    return ZORVEK_RECEIVE_NOT_SHOWN;
  }
  std::size_t length = 0;
  const ResultArea* translation = Translate(InputTranslation, message, length, nullptr);
  if (translation == nullptr) {
    return ZORVEK_RECEIVE_NOT_SHOWN;
  }
  // The translation is in the result area, so the message buffer can be
  // overwritten freely.
  char* out = message;
  std::memcpy(out, kTranslatedPrefix, kTranslatedPrefixLength);
  out += kTranslatedPrefixLength;
  std::memcpy(out, translation->data(), length);
  out += length;
  std::memcpy(out, kTranslatedSuffix, kTranslatedSuffixLength + 1);
  return Host->ShowTranslatedIM(message);
}

}  // namespace zorvek
