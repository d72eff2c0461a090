/*
 * Runs a message through the module's C hooks in pieces, each copied into a writable,
 * null-terminated buffer that the hook rewrites in place. Entities are made numeric before the
 * split and named again after the join.
 */
#include "piecewise_translation.h"

#include <vector>

#include "entities.h"
#include "message_pieces.h"
#include "xhtml_wrapper.h"

namespace zorvek_purple {

std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, const char* contact, std::string_view text) {
  const std::string protected_text = WithNumericEntities(text);
  std::string translated;
  translated.reserve(protected_text.size());
  std::vector<char> buffer;
  for (std::string_view piece : SplitIntoPieces(protected_text, ZORVEK_MAX_MESSAGE_CHARS)) {
    buffer.assign(piece.begin(), piece.end());
    buffer.push_back('\0');
    // The buffer holds the piece and its terminator only, so the hook must not leave a longer text
    // than it was given.
    module.OnSendIM(contact, buffer.data());
    translated += buffer.data();
  }
  // Unchanged (outgoing "None"): the message goes as it came, entities too.
  if (translated == protected_text) return std::string(text);
  return WithNamedEntities(translated);
}

std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, const char* contact,
                                             std::string_view text) {
  const std::string protected_text = WithNumericEntities(WithoutXhtmlWrapper(text));
  std::string shown;
  std::vector<char> buffer;
  bool translated = false;
  for (std::string_view piece : SplitIntoPieces(protected_text, ZORVEK_MAX_MESSAGE_CHARS)) {
    buffer.assign(piece.begin(), piece.end());
    // Zero-filled beyond the piece, which both ends the text and leaves ZORVEK_RECEIVE_GROWTH more
    // bytes for the hook to write.
    buffer.resize(piece.size() + ZORVEK_RECEIVE_GROWTH + 1, '\0');
    if (module.OnReceiveIM(contact, buffer.data()) == kTranslationShown) {
      translated = true;
      shown += buffer.data();
    } else {
      // Taken from the piece, not the buffer, so one untranslated piece stays as it was between
      // translated ones.
      shown.append(piece);
    }
  }
  if (!translated) return std::nullopt;
  return WithNamedEntities(shown);
}

}  // namespace zorvek_purple
