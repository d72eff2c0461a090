#include "irc/conversations.h"

#include <algorithm>

#include "irc/several_targets.h"
#include "irc_lines.h"
#include "irc_text.h"
#include "name_spans.h"

namespace zorvek_bridge::irc {

namespace {

constexpr char kCtcpMark = '\x01';

// The least room a line's words are given, however long its marks.
constexpr std::size_t kLeastWords = 64;

// The spans of `words` kept as they are: IRC's own, every channel name, and
// in a channel the member it is addressed to.
Spans KeptSpans(const Network& network, std::string_view conversation, std::string_view words) {
  Spans spans = IrcTextSpans(words);
  AddChannelNames(words, spans, network.server.chantypes);
  if (IsChannel(network.server, conversation) && network.members) {
    AddAddressee(words, network.members(conversation), spans);
  }
  return spans;
}

std::vector<std::string> CutInto(const std::string& line, std::size_t room) {
  if (room == 0) return {line};
  std::vector<std::string> lines;
  for (const TextRange& range : IrcLines(line, {}, room))
    lines.push_back(line.substr(range.begin, range.end - range.begin));
  return lines;
}

}  // namespace

std::string KeyOf(const Network& network, std::string_view name) {
  return ConversationKey(network.server, network.name, name);
}

Sending OnSend(Bridge& bridge, const Network& network, std::string_view target, std::string_view text,
               std::size_t room) {
  Sending answer;
  const std::optional<std::string> several = SeveralTargetsRefusal(target, text, [&](std::string_view one) {
    const std::string_view conversation = ConversationOfTarget(network.server, one);
    return IsConversationName(conversation) && !IsServiceName(conversation) &&
           bridge.SettingsOf(KeyOf(network, conversation)).outgoing != State::None;
  });
  if (several) {
    answer.kind = Sending::Kind::kRefused;
    answer.notice = CutInto(*several, room);
    return answer;
  }
  const std::string_view conversation = ConversationOfTarget(network.server, target);
  // What is said to a service is never translated.
  if (!IsConversationName(conversation) || IsServiceName(conversation)) return answer;
  answer.conversation = conversation;
  const std::optional<TextRange> range = TranslatableRange(text);
  if (!range || range->begin == range->end) return answer;
  const std::string key = KeyOf(network, conversation);
  // With None nothing is looked up: the line goes as it is.
  if (bridge.SettingsOf(key).outgoing == State::None) return answer;
  const std::string_view words = text.substr(range->begin, range->end - range->begin);
  const Spans spans = KeptSpans(network, conversation, words);
  const OutgoingAnswer sent = bridge.OnOutgoing(key, words, spans);
  if (!sent.send) {
    answer.kind = Sending::Kind::kRefused;
    answer.notice = CutInto(sent.notice, room);
    return answer;
  }
  answer.kind = Sending::Kind::kTranslated;
  const std::string_view before = text.substr(0, range->begin);
  const std::string_view after = text.substr(range->end);
  if (room == 0) {
    answer.lines.push_back({std::string(before) + sent.text + std::string(after), std::string(words)});
    return answer;
  }
  // An action cut into lines is an action on every line.
  const std::string close = before.empty() ? std::string(after) : std::string(1, kCtcpMark);
  const std::size_t marks = before.size() + std::max(close.size(), after.size());
  const std::size_t words_room = room > marks + kLeastWords ? room - marks : kLeastWords;
  // The translation keeps every byte's place, so the lines cut from what was
  // typed cut the translation at the same places.
  for (const TextRange& line : IrcLines(words, spans, words_room)) {
    answer.lines.push_back({std::string(before) + sent.text.substr(line.begin, line.end - line.begin) + close,
                            std::string(words.substr(line.begin, line.end - line.begin))});
  }
  // Text after an action's closing mark stays with its last line.
  if (!before.empty() && !answer.lines.empty() && after.size() > 1) answer.lines.back().text += after.substr(1);
  return answer;
}

Showing OnReceive(Bridge& bridge, const Network& network, std::string_view sender, std::string_view target,
                  std::string_view text) {
  Showing answer;
  answer.text = text;
  // What services say is theirs; your own lines echoed back were not received.
  if (sender.empty() || IsServiceName(sender) ||
      Folded(network.server, sender) == Folded(network.server, network.own_nick)) {
    return answer;
  }
  const std::string_view channel = ConversationOfTarget(network.server, target);
  answer.in_channel = IsChannel(network.server, channel);
  const std::string_view conversation = answer.in_channel ? channel : sender;
  if (!IsConversationName(conversation)) return answer;
  answer.conversation = conversation;
  const std::optional<TextRange> range = TranslatableRange(text);
  if (!range || range->begin == range->end) return answer;
  const std::string key = KeyOf(network, conversation);
  if (bridge.SettingsOf(key).incoming == State::None) return answer;
  const std::string_view words = text.substr(range->begin, range->end - range->begin);
  const Spans spans = KeptSpans(network, conversation, words);
  const IncomingAnswer shown =
      bridge.OnIncomingWith(key, words, [&](ModuleSession& session, State incoming, bool show_original) {
        std::optional<std::string> bracketed = session.Receive(incoming, words, spans);
        if (!bracketed) return bracketed;
        bracketed = WithBracketReset(std::move(*bracketed), words);
        if (show_original) *bracketed += " Original: " + std::string(words);
        return bracketed;
      });
  answer.notice = shown.notice;
  if (!shown.shown) return answer;
  answer.translated = true;
  answer.text = std::string(text.substr(0, range->begin)) + *shown.shown + std::string(text.substr(range->end));
  // An action with text after it, shown as one action rather than cut in two.
  if (std::optional<std::string> whole = ActionWithRestInside(answer.text)) answer.text = std::move(*whole);
  return answer;
}

std::optional<std::string> OnNick(Bridge& bridge, const Network& network, std::string_view old_nick,
                                  std::string_view new_nick) {
  if (!IsConversationName(old_nick) || !IsConversationName(new_nick) || IsChannel(network.server, new_nick)) {
    return std::nullopt;
  }
  return bridge.OnRename(KeyOf(network, old_nick), KeyOf(network, new_nick), old_nick, new_nick);
}

}  // namespace zorvek_bridge::irc
