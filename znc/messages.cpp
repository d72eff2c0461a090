#include "messages.h"

#include <znc/Chan.h>
#include <znc/IRCNetwork.h>
#include <znc/IRCSock.h>

#include <optional>
#include <string>
#include <vector>

#include "client_lines.h"
#include "irc_text.h"
#include "name_spans.h"
#include "target_names.h"

namespace zorvek_znc {

namespace {

using zorvek_bridge::State;
using zorvek_bridge::TextRange;

// The PRIVMSG text of `message` (its second parameter) and the part of it the
// module may rewrite.
struct MessageText {
  std::string text;
  TextRange words;
  std::string_view Words() const { return std::string_view(text).substr(words.begin, words.end - words.begin); }
};

std::optional<MessageText> TextOf(const CMessage& message) {
  MessageText result{message.GetParam(1), {}};
  const std::optional<TextRange> words = zorvek_bridge::TranslatableRange(result.text);
  // An empty text (or action) has nothing to translate, and is left as it is.
  if (!words || words->begin == words->end) return std::nullopt;
  result.words = *words;
  return result;
}

void Replace(CMessage& message, const MessageText& text, std::string_view words) {
  std::string rewritten = text.text.substr(0, text.words.begin);
  rewritten += words;
  rewritten += text.text.substr(text.words.end);
  message.SetParam(1, rewritten);
}

// The key of `target`'s settings; nothing for a name no setting can have.
std::optional<std::string> KeyOf(std::string_view target) {
  if (!IsTargetName(target)) return std::nullopt;
  return TargetKey(target);
}

// The spans the module must leave alone in `words`: IRC's own, channel
// names, and in a channel a member addressed at the start.
zorvek_bridge::Spans SpansOf(std::string_view words, const CChan* channel) {
  zorvek_bridge::Spans spans = zorvek_bridge::IrcTextSpans(words);
  zorvek_bridge::AddChannelNames(words, spans);
  if (channel != nullptr) {
    std::vector<std::string> members;
    for (const auto& [nick, _] : channel->GetNicks()) members.emplace_back(nick);
    zorvek_bridge::AddAddressee(words, members, spans);
  }
  return spans;
}

CChan* ChannelOf(NetworkContext& context, const CString& target) {
  CIRCNetwork* network = context.module.GetNetwork();
  return network != nullptr && network->IsChan(target) ? network->FindChan(target) : nullptr;
}

// The conversation whose settings a line to or in `target` follows: a
// message to a channel's operators ("@#room") is the channel's.
CString ConversationOfTarget(NetworkContext& context, const CString& target) {
  CIRCNetwork* network = context.module.GetNetwork();
  const CIRCSock* server = network != nullptr ? network->GetIRCSock() : nullptr;
  const CString statusmsg = server != nullptr ? server->GetISupport("STATUSMSG", "") : CString();
  return CString(std::string(zorvek_bridge::WithoutStatusPrefix(target, statusmsg)));
}

// Whether a message to several names at once ("bob,#room") reaches one
// whose setting wants a translation. Such a message is refused whole: one
// text cannot go to each in its own way, and none may get it as typed.
bool ReachesTranslatedTarget(NetworkContext& context, const CString& targets) {
  if (targets.find(',') == CString::npos) return false;
  VCString names;
  targets.Split(",", names, false);
  for (const CString& name : names) {
    const CString conversation = ConversationOfTarget(context, name);
    if (zorvek_bridge::IsServiceName(conversation)) continue;
    const std::optional<std::string> key = KeyOf(conversation);
    if (key && context.bridge.SettingsOf(*key).outgoing != State::None) return true;
  }
  return false;
}

// Refuses `message` to several names, one of them translated; CONTINUE
// when it is not such a message.
CModule::EModRet RefuseSeveralTargets(NetworkContext& context, const CMessage& message) {
  if (!ReachesTranslatedTarget(context, message.GetParam(0))) return CModule::CONTINUE;
  const std::optional<MessageText> text = TextOf(message);
  if (!text) return CModule::CONTINUE;
  Tell(context.module,
       "Not sent: a message to several targets at once is not translated; send it to each. As typed: " +
           std::string(text->Words()),
       LineKind::kNotice);
  return CModule::HALT;
}

}  // namespace

CModule::EModRet CheckSendable(NetworkContext& context, CTargetMessage& message) {
  const CString target = ConversationOfTarget(context, message.GetTarget());
  if (zorvek_bridge::IsServiceName(target)) return CModule::CONTINUE;
  const std::optional<std::string> key = KeyOf(target);
  if (!key || context.bridge.SettingsOf(*key).outgoing == State::None) return CModule::CONTINUE;
  // Translated later, on its way upstream; refused here while the module
  // cannot run, so that no client and no buffer holds a line never sent.
  if (context.bridge.Session() != nullptr) return CModule::CONTINUE;
  const std::optional<MessageText> text = TextOf(message);
  if (!text) return CModule::CONTINUE;
  const zorvek_bridge::OutgoingAnswer answer = context.bridge.OnOutgoing(*key, text->Words(), {});
  if (answer.send) return CModule::CONTINUE;
  Tell(context.module, answer.notice, LineKind::kNotice);
  return CModule::HALT;
}

CModule::EModRet RewriteOutgoing(NetworkContext& context, CMessage& line) {
  if (!line.GetCommand().Equals("PRIVMSG")) return CModule::CONTINUE;
  // ZNC hands a client's message to each of its targets apart; a line from
  // another module comes whole.
  if (RefuseSeveralTargets(context, line) == CModule::HALT) return CModule::HALT;
  const CString target = ConversationOfTarget(context, line.GetParam(0));
  if (zorvek_bridge::IsServiceName(target)) return CModule::CONTINUE;
  const std::optional<std::string> key = KeyOf(target);
  if (!key || context.bridge.SettingsOf(*key).outgoing == State::None) return CModule::CONTINUE;
  const std::optional<MessageText> text = TextOf(line);
  if (!text) return CModule::CONTINUE;
  const zorvek_bridge::OutgoingAnswer answer =
      context.bridge.OnOutgoing(*key, text->Words(), SpansOf(text->Words(), ChannelOf(context, target)));
  if (!answer.send) {
    // No client is known here: every client of the network is told.
    Tell(context.module, answer.notice, LineKind::kNotice);
    return CModule::HALT;
  }
  Replace(line, *text, answer.text);
  return CModule::CONTINUE;
}

CModule::EModRet RewriteIncoming(NetworkContext& context, CTargetMessage& message, bool in_channel) {
  const CString sender = message.GetNick().GetNick();
  if (sender.empty() || zorvek_bridge::IsServiceName(sender)) return CModule::CONTINUE;
  CIRCNetwork* network = context.module.GetNetwork();
  // A server that echoes what was sent hands the user's own lines back.
  if (network != nullptr && FoldedName(sender) == FoldedName(network->GetCurNick())) return CModule::CONTINUE;
  const CString conversation = in_channel ? ConversationOfTarget(context, message.GetTarget()) : sender;
  const std::optional<std::string> key = KeyOf(conversation);
  if (!key || context.bridge.SettingsOf(*key).incoming == State::None) return CModule::CONTINUE;
  const std::optional<MessageText> text = TextOf(message);
  if (!text) return CModule::CONTINUE;
  const CChan* channel = in_channel ? ChannelOf(context, conversation) : nullptr;
  const zorvek_bridge::IncomingAnswer answer =
      context.bridge.OnIncoming(*key, text->Words(), SpansOf(text->Words(), channel));
  if (answer.shown) Replace(message, *text, *answer.shown);
  if (answer.notice) Tell(context.module, *answer.notice);
  return CModule::CONTINUE;
}

void FollowRename(NetworkContext& context, const CString& old_nick, const CString& new_nick) {
  CIRCNetwork* network = context.module.GetNetwork();
  // The user's own nick is no conversation.
  if (network != nullptr && (FoldedName(old_nick) == FoldedName(network->GetCurNick()) ||
                             FoldedName(new_nick) == FoldedName(network->GetCurNick()))) {
    return;
  }
  const std::optional<std::string> old_key = KeyOf(old_nick);
  const std::optional<std::string> new_key = KeyOf(new_nick);
  if (!old_key || !new_key) return;
  if (const std::optional<std::string> line =
          context.bridge.OnRename(*old_key, *new_key, ShownName(old_nick), ShownName(new_nick))) {
    Tell(context.module, *line, LineKind::kNotice);
  }
}

}  // namespace zorvek_znc
