#include "hook_pipeline.h"

#include <cstring>
#include <vector>

#include "message_pieces.h"

namespace zorvek_bridge {

namespace {

// What the module is handed: the spans and every NUL byte (which would end
// the module's text early) hidden, cut into pieces it takes whole.
struct Prepared {
  Spans spans;
  std::string hidden;
  std::vector<Piece> pieces;
};

Prepared Prepare(std::string_view text, const Spans& spans) {
  Spans all = spans;
  for (const char* nul = static_cast<const char*>(std::memchr(text.data(), '\0', text.size())); nul != nullptr;
       nul = static_cast<const char*>(std::memchr(nul + 1, '\0', text.data() + text.size() - nul - 1))) {
    const std::size_t at = nul - text.data();
    all.push_back({at, at + 1});
  }
  Prepared prepared;
  prepared.spans = Normalized(std::move(all), text.size());
  prepared.hidden = Hidden(text, prepared.spans);
  prepared.pieces = SplitIntoPieces(prepared.hidden, prepared.spans, ZORVEK_MAX_MESSAGE_CHARS);
  return prepared;
}

// Puts `piece` of `hidden` into `buffer`, zero-terminated, with room for
// `growth` more characters; a tag carried in from the piece before is
// hidden as well, since the module sees the piece alone.
void Load(std::vector<char>& buffer, const std::string& hidden, const Piece& piece, std::size_t growth) {
  const std::size_t length = piece.end - piece.begin;
  buffer.resize(length + growth + 1);
  std::memcpy(buffer.data(), hidden.data() + piece.begin, length);
  std::memset(buffer.data(), kHiddenByte, piece.tag_tail_end - piece.begin);
  buffer[length] = '\0';
}

}  // namespace

std::string TranslateOutgoing(const zorvek_host::EntryPoints& module, std::string_view text, const Spans& spans) {
  const Prepared prepared = Prepare(text, spans);
  std::string sent(text);
  std::vector<char> buffer;
  for (const Piece& piece : prepared.pieces) {
    Load(buffer, prepared.hidden, piece, 0);
    module.OnSendIM(nullptr, buffer.data());
    const std::size_t length = piece.end - piece.begin;
    // The module keeps every character in its place; a piece that came back
    // otherwise goes as it was.
    if (std::strlen(buffer.data()) != length) continue;
    const std::size_t tail = piece.tag_tail_end - piece.begin;
    std::memcpy(sent.data() + piece.begin + tail, buffer.data() + tail, length - tail);
  }
  Restore(sent, 0, text, prepared.spans);
  return sent;
}

std::optional<std::string> TranslateIncoming(const zorvek_host::EntryPoints& module, std::string_view text,
                                             const Spans& spans) {
  const Prepared prepared = Prepare(text, spans);
  std::string shown;
  std::vector<char> buffer;
  for (const Piece& piece : prepared.pieces) {
    Load(buffer, prepared.hidden, piece, ZORVEK_RECEIVE_GROWTH);
    if (module.OnReceiveIM(nullptr, buffer.data()) != kTranslationShown) return std::nullopt;
    const std::size_t length = piece.end - piece.begin;
    if (std::strlen(buffer.data()) != length + ZORVEK_RECEIVE_GROWTH) return std::nullopt;
    // One bracket around the whole: the first piece's opening, the last
    // piece's closing, and every piece's translation between them.
    if (shown.empty()) {
      shown.reserve(text.size() + ZORVEK_RECEIVE_GROWTH);
      shown.append(buffer.data(), kBracketOpenLength);
    }
    const std::size_t tail = piece.tag_tail_end - piece.begin;
    shown.append(text.substr(piece.begin, tail));
    shown.append(buffer.data() + kBracketOpenLength + tail, length - tail);
    if (piece.end == text.size()) shown.append(buffer.data() + kBracketOpenLength + length);
  }
  Restore(shown, kBracketOpenLength, text, prepared.spans);
  return shown;
}

}  // namespace zorvek_bridge
