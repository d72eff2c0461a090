/*
 * Each call reads the conversation's settings first, then asks the shared module for its session,
 * and turns a null session or a thrown std::exception into text for the user instead of passing it
 * on. The plain OnOutgoing() and OnIncoming() only wrap the session's Send() and Receive() in a
 * callback, so the rules for off, cannot run and failed live once, in the two With variants.
 * Across messages the bridge itself remembers just which conversations were told of the current
 * problem.
 */
#include "bridge.h"

#include <exception>

namespace zorvek_bridge {

namespace {

bool IsTranslating(Settings settings) { return settings.incoming != State::None || settings.outgoing != State::None; }

}  // namespace

// kOn leaves the switch to be split by direction. The last line takes for granted that one setting
// is not None, as StateOf() ensures: with both None it would say "receiving".
std::string IndicatorText(const ConversationState& state) {
  switch (state.standing) {
    case Standing::kOff:
      return "Zorvek: off";
    case Standing::kCannotRun:
      return "Zorvek: cannot run";
    case Standing::kOn:
      break;
  }
  const bool sending = state.settings.outgoing != State::None;
  const bool receiving = state.settings.incoming != State::None;
  if (sending && receiving) return "Zorvek: both ways";
  return sending ? "Zorvek: sending" : "Zorvek: receiving";
}

std::vector<std::string> ReplyLines(std::string_view reply) {
  constexpr std::string_view kBreak = "<br>";
  std::vector<std::string> lines;
  while (!reply.empty()) {
    // "a<br><br>b" gives "a", "" and "b": find returns 1, then 0, then npos, where substr takes
    // all that is left. An empty reply gives no lines.
    const std::size_t end = reply.find(kBreak);
    lines.emplace_back(reply.substr(0, end));
    if (end == std::string_view::npos) break;
    reply.remove_prefix(end + kBreak.size());
  }
  return lines;
}

Bridge::Bridge(SettingsStorage& storage, std::shared_ptr<ModuleOnDemand> module, ClientWords words)
    : settings_(storage), module_(std::move(module)), words_(std::move(words)) {}

CommandAnswer Bridge::OnCommand(std::string_view key, const char* word, const char* argument) {
  CommandAnswer answer;
  answer.settings = settings_.SettingsOf(key);
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    answer.handled = true;
    answer.failed = true;
    answer.lines.push_back("Zorvek cannot run: " + module_->Problem() + " To fix it, " + words_.fix_module + ".");
    return answer;
  }
  bool named_state = false;
  const CommandOutcome outcome = session->Command(answer.settings, word, argument, [&](std::string_view reply) {
    // The module may reply more than once in a command, so one reply that names a state is enough
    // for the whole command.
    named_state = named_state || StateInReply(reply).has_value();
    for (std::string& line : ReplyLines(reply)) answer.lines.push_back(std::move(line));
  });
  answer.handled = outcome.handled;
  // A reply that names no state lists the valid ones: the argument was bad.
  answer.failed = outcome.handled && !named_state;
  if (outcome.handled && outcome.settings != answer.settings) {
    settings_.Choose(key, outcome.settings);
    answer.settings = outcome.settings;
    answer.changed = true;
  }
  return answer;
}

// `reason` must end its own sentence, since " To" follows it directly. The typed text goes last,
// unquoted, so nothing after it can be mistaken for part of it.
std::string Bridge::RefusalFor(std::string_view reason, std::string_view typed, bool module_missing) const {
  std::string line = "Not sent: ";
  line += reason;
  line += module_missing ? " To fix it, " + words_.fix_module + "; or, to send as typed, " : " To send as typed, ";
  line += words_.send_as_typed;
  line += ". As typed: ";
  line += typed;
  return line;
}

OutgoingAnswer Bridge::OnOutgoingWith(std::string_view key, std::string_view typed, const OutgoingRewrite& rewrite) {
  const State outgoing = settings_.SettingsOf(key).outgoing;
  // Returned before the module is asked for, so a conversation with translation off can send even
  // while the module cannot run.
  if (outgoing == State::None) return {true, std::string(typed), {}};
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    return {false, {}, RefusalFor("Zorvek cannot run: " + module_->Problem(), typed, true)};
  }
  try {
    return {true, rewrite(*session, outgoing), {}};
  } catch (const std::exception& error) {
    return {false, {}, RefusalFor(std::string("Zorvek could not translate it: ") + error.what() + ".", typed, false)};
  }
}

OutgoingAnswer Bridge::OnOutgoing(std::string_view key, std::string_view typed, const Spans& spans) {
  return OnOutgoingWith(key, typed,
                        [&](ModuleSession& session, State outgoing) { return session.Send(outgoing, typed, spans); });
}

IncomingAnswer Bridge::OnIncomingWith(std::string_view key, const IncomingRewrite& rewrite) {
  const Settings settings = settings_.SettingsOf(key);
  if (settings.incoming == State::None) return {};
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    // Told once for each conversation, and again when the problem changes.
    if (module_->Problem() != told_problem_) {
      told_problem_ = module_->Problem();
      // With A told of one problem, A's next message gets an empty answer; once Problem() differs,
      // the set is emptied and A is told again.
      told_.clear();
    }
    if (!told_.emplace(key).second) return {};
    return {std::nullopt, "Received messages are not translated: Zorvek cannot run: " + module_->Problem() +
                              " To fix it, " + words_.fix_module + "; or " + words_.receive_as_sent + "."};
  }
  // The module runs now, so a later failure is news to every conversation, even with the same
  // words as before.
  told_.clear();
  told_problem_.clear();
  try {
    std::optional<std::string> shown = rewrite(*session, settings.incoming, settings.show_original);
    // An empty result and an exception both fall through to the notice below, and the message
    // stays as it came.
    if (shown) return {std::move(shown), std::nullopt};
  } catch (const std::exception&) {
  }
  return {std::nullopt, "This message is not translated: Zorvek could not translate it."};
}

IncomingAnswer Bridge::OnIncoming(std::string_view key, std::string_view text, const Spans& spans) {
  return OnIncomingWith(key, [&](ModuleSession& session, State incoming, bool show_original) {
    std::optional<std::string> shown = session.Receive(incoming, text, spans);
    if (shown && show_original) {
      *shown += " Original: ";
      *shown += text;
    }
    return shown;
  });
}

ConversationState Bridge::StateOf(std::string_view key) {
  ConversationState state{settings_.SettingsOf(key), Standing::kOff};
  if (IsTranslating(state.settings)) state.standing = module_->Peek() != nullptr ? Standing::kOn : Standing::kCannotRun;
  return state;
}

std::string Bridge::ModuleStatus() {
  if (module_->Peek() == nullptr) return "Zorvek cannot run: " + module_->Problem();
  return "user_zorvek is loaded from " + module_->LoadedFrom().string() + ".";
}

// Bridges that share the module are all affected. What conversations were told is kept, so the
// same problem found again is not repeated to them.
void Bridge::ModulePlacesChanged() { module_->Reset(); }

}  // namespace zorvek_bridge
