#include "hook_pipeline.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "message_pieces.h"

namespace zorvek_bridge {

namespace {

// The bytes to hide in `text`: `protect`, or `own` when `text` has a NUL
// byte, which the module would take for its end and so is hidden too, or
// when `protect` was given for a text of another size (fitted to this one,
// so that no mask reaches past it). `own` is made only then: held in place,
// as an optional, GCC clears its bytes for every message.
const ProtectedBytes& FitAndProtectNuls(std::string_view text, const ProtectedBytes& protect,
                                        std::unique_ptr<ProtectedBytes>& own) {
  const char* nul = static_cast<const char*>(std::memchr(text.data(), '\0', text.size()));
  if (nul == nullptr && protect.size() == text.size()) return protect;
  own = std::make_unique<ProtectedBytes>(
      protect.size() == text.size() ? protect : ProtectedBytes(text.size(), protect.ToSpans()));
  for (; nul != nullptr;
       nul = static_cast<const char*>(std::memchr(nul + 1, '\0', text.data() + text.size() - nul - 1))) {
    const auto at = static_cast<std::size_t>(nul - text.data());
    own->Add({at, at + 1});
  }
  return *own;
}

}  // namespace

std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, std::string_view text,
                              const ProtectedBytes& given) {
  std::string sent(text);
  std::unique_ptr<ProtectedBytes> own;
  const ProtectedBytes& protect = FitAndProtectNuls(text, given, own);
  Hide(sent.data(), protect);
  const std::vector<Piece> pieces = SplitIntoPieces(sent, protect, ZORVEK_MAX_MESSAGE_CHARS);
  // The module keeps every character in its place, so each piece is
  // translated where it lies, ended for the while by a terminator.
  for (const Piece& piece : pieces) {
    char* const start = sent.data() + piece.begin;
    const std::size_t length = piece.end - piece.begin;
    const std::size_t tail = piece.tag_tail_end - piece.begin;
    const char after = start[length];
    start[length] = '\0';
    std::memset(start, kHiddenByte, tail);
    module.OnSendIM(nullptr, start);
    if (std::strlen(start) != length) throw TranslationError("the module changed the length of the message");
    start[length] = after;
    std::memcpy(start, text.data() + piece.begin, tail);
  }
  Restore(sent.data(), text, protect);
  return sent;
}

std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, std::string_view text,
                                             const ProtectedBytes& given) {
  // Each piece is translated where it lies, its text one bracket's opening
  // before where its translation goes: the module writes its opening first
  // and the translation after it. What the module writes over around a
  // piece is kept aside and put back: the translation before the piece
  // under its opening, the text of the pieces after under its translation's
  // last bytes, its closing bracket and its terminator.
  constexpr std::size_t kCovered = ZORVEK_RECEIVE_GROWTH + 1;
  std::string shown;
  shown.reserve(kBracketOpenLength + text.size() + 1);
  shown.append(text).append(kBracketOpenLength + 1, '\0');
  std::unique_ptr<ProtectedBytes> own;
  const ProtectedBytes& protect = FitAndProtectNuls(text, given, own);
  Hide(shown.data(), protect);
  const std::vector<Piece> pieces =
      SplitIntoPieces(std::string_view(shown.data(), text.size()), protect, ZORVEK_MAX_MESSAGE_CHARS);
  char text_after[kCovered];  // the text from the end of the piece before
  std::size_t text_after_length = 0;
  for (const Piece& piece : pieces) {
    char* const at = shown.data() + piece.begin;
    const std::size_t length = piece.end - piece.begin;
    char translated_before[kBracketOpenLength];
    if (piece.begin > 0) {
      std::memcpy(translated_before, at, kBracketOpenLength);
      std::memcpy(at, text_after, text_after_length);
    }
    text_after_length = std::min(kCovered, text.size() - piece.end);
    std::memcpy(text_after, at + length, text_after_length);
    at[length] = '\0';
    // A tag carried in from the piece before is hidden as well, since the
    // module sees the piece alone.
    const std::size_t tail = piece.tag_tail_end - piece.begin;
    std::memset(at, kHiddenByte, tail);
    if (module.OnReceiveIM(nullptr, at) != kTranslationShown) return std::nullopt;
    if (std::strlen(at) != length + ZORVEK_RECEIVE_GROWTH) return std::nullopt;
    // One bracket around the whole: the first piece's opening, the last
    // piece's closing, and every piece's translation between them.
    if (piece.begin > 0) std::memcpy(at, translated_before, kBracketOpenLength);
    std::memcpy(at + kBracketOpenLength, text.data() + piece.begin, tail);
  }
  Restore(shown.data() + kBracketOpenLength, text, protect);
  return shown;
}

}  // namespace zorvek_bridge
