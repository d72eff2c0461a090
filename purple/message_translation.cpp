/*
 * Splits a message into an action's command word and the rest, hands only the rest to the session
 * with its protected bytes, and joins the two again. The spans are found in the rest alone, so
 * they count from after the command word. Outgoing text and a room's echo share one path, the echo
 * with the inverse setting.
 */
#include "message_translation.h"

namespace zorvek_purple {

namespace {

using zorvek_bridge::State;

std::size_t MeasureActionPrefix(std::string_view text) {
  return text.starts_with(kActionPrefix) ? kActionPrefix.size() : 0;
}

zorvek_bridge::ProtectedBytes FindProtected(std::string_view text, const MoreSpans& more) {
  zorvek_bridge::ProtectedBytes bytes = FindProtectedBytes(text);
  // An empty std::function throws when called, so it is tested first.
  if (more) {
    zorvek_bridge::Spans spans;
    more(text, spans);
    bytes.Add(spans);
  }
  return bytes;
}

}  // namespace

std::string TranslateToSend(zorvek_bridge::ModuleSession& session, State outgoing, std::string_view text,
                            const MoreSpans& more) {
  if (outgoing == State::None) return std::string(text);
  const std::size_t prefix = MeasureActionPrefix(text);
  const std::string_view rest = text.substr(prefix);
  return std::string(text.substr(0, prefix)) + session.Send(outgoing, rest, FindProtected(rest, more));
}

std::optional<std::string> TranslateToShow(zorvek_bridge::ModuleSession& session, State incoming, std::string_view text,
                                           bool show_original, const MoreSpans& more) {
  if (incoming == State::None) return std::nullopt;
  const std::string content = StripXhtmlWrapper(text);
  const std::size_t prefix = MeasureActionPrefix(content);
  // A view into `content`, which must stay alive and unchanged until the session has answered.
  const std::string_view rest = std::string_view(content).substr(prefix);
  std::optional<std::string> translated = session.Receive(incoming, rest, FindProtected(rest, more));
  if (!translated) return std::nullopt;
  std::string shown = content.substr(0, prefix) + *translated;
  if (show_original) {
    shown += "<br>Original: ";
    // `content` still has its command word: "/me hi" ends in "<br>Original: /me hi".
    shown += content;
  }
  return shown;
}

std::optional<std::string> RecoverTyped(zorvek_bridge::ModuleSession& session, State outgoing, std::string_view text,
                                        const MoreSpans& more) {
  if (outgoing == State::None) return std::nullopt;
  // The wrapper goes first, because "/me " is found only at the very start.
  return TranslateToSend(session, zorvek_bridge::Inverse(outgoing), StripXhtmlWrapper(text), more);
}

}  // namespace zorvek_purple
