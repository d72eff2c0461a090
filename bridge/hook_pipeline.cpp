#include "hook_pipeline.h"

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
// so that no mask reaches past it).
const ProtectedBytes& FitAndProtectNuls(std::string_view text, const ProtectedBytes& protect,
                                        std::optional<ProtectedBytes>& own) {
  const char* nul = static_cast<const char*>(std::memchr(text.data(), '\0', text.size()));
  if (nul == nullptr && protect.size() == text.size()) return protect;
  own = protect.size() == text.size() ? protect : ProtectedBytes(text.size(), protect.ToSpans());
  for (; nul != nullptr;
       nul = static_cast<const char*>(std::memchr(nul + 1, '\0', text.data() + text.size() - nul - 1))) {
    const auto at = static_cast<std::size_t>(nul - text.data());
    own->Add({at, at + 1});
  }
  return *own;
}

// One piece at a time, in a buffer the module may grow a piece in.
class PieceBuffer {
 public:
  // Puts `piece` of `hidden` in, zero-terminated; a tag carried in from the
  // piece before is hidden as well, since the module sees the piece alone.
  char* Load(std::string_view hidden, const Piece& piece) {
    const std::size_t length = piece.end - piece.begin;
    std::memcpy(buffer_, hidden.data() + piece.begin, length);
    std::memset(buffer_, kHiddenByte, piece.tag_tail_end - piece.begin);
    buffer_[length] = '\0';
    return buffer_;
  }

 private:
  char buffer_[ZORVEK_MAX_MESSAGE_CHARS + ZORVEK_RECEIVE_GROWTH + 1];
};

}  // namespace

std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, std::string_view text,
                              const ProtectedBytes& given) {
  std::string sent(text);
  std::optional<ProtectedBytes> own;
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
  // The text goes where it is shown, after the bracket's opening.
  std::string shown;
  shown.reserve(kBracketOpenLength + text.size() + 1);
  shown.append(kBracketOpenLength, '\0').append(text).push_back('\0');
  std::optional<ProtectedBytes> own;
  const ProtectedBytes& protect = FitAndProtectNuls(text, given, own);
  Hide(shown.data() + kBracketOpenLength, protect);
  const std::string_view within(shown.data() + kBracketOpenLength, text.size());
  const std::vector<Piece> pieces = SplitIntoPieces(within, protect, ZORVEK_MAX_MESSAGE_CHARS);
  auto buffer = std::make_unique_for_overwrite<PieceBuffer>();
  for (const Piece& piece : pieces) {
    char* translated = buffer->Load(within, piece);
    if (module.OnReceiveIM(nullptr, translated) != kTranslationShown) return std::nullopt;
    const std::size_t length = piece.end - piece.begin;
    if (std::strlen(translated) != length + ZORVEK_RECEIVE_GROWTH) return std::nullopt;
    // One bracket around the whole: the first piece's opening, the last
    // piece's closing, and every piece's translation between them.
    if (piece.begin == 0) std::memcpy(shown.data(), translated, kBracketOpenLength);
    if (piece.end == text.size()) shown.back() = translated[kBracketOpenLength + length];
    const std::size_t tail = piece.tag_tail_end - piece.begin;
    std::memcpy(shown.data() + kBracketOpenLength + piece.begin + tail, translated + kBracketOpenLength + tail,
                length - tail);
  }
  Restore(shown.data() + kBracketOpenLength, text, protect);
  return shown;
}

}  // namespace zorvek_bridge
