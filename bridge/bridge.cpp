/*
 * Answers each conversation event by first looking up the settings stored for its key, then asking
 * the shared module holder for a session only when those settings or the command call for one.
 * With a session, the text or command goes through it; without one, commands and outgoing messages
 * get an answer naming the problem, while received text is shown as it came. Two sets of keys
 * remember which conversations were already told of a problem or of text that came translated, so
 * these notices do not repeat with every message.
 */
#include "bridge.h"

#include <exception>

#include "ascii.h"

namespace zorvek_bridge {

namespace {

// Only the two directions count: with both None, a conversation that has show_original set is
// still not translating.
bool IsTranslating(Settings settings) { return settings.incoming != State::None || settings.outgoing != State::None; }

// The argument as the refusal of it shows it: at most 32 bytes, cut where a
// UTF-8 character begins, control bytes as '?'.
std::string QuotedArgument(std::string_view argument) {
  constexpr std::size_t kMost = 32;
  std::size_t end = argument.size();
  if (end > kMost) {
    // argument[end] is the first byte left out. While it is a continuation byte the cut would
    // split a character, so it moves back: with a two-byte character at bytes 31 and 32, end goes
    // from 32 to 31 and the whole character is dropped.
    end = kMost;
    while (end > 0 && (static_cast<unsigned char>(argument[end]) & 0xC0) == 0x80) --end;
  }
  std::string quoted(argument.substr(0, end));
  for (char& c : quoted) {
    // The cast matters where char is signed: bytes of UTF-8 characters would be negative there,
    // compare below 0x20 and turn into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (end < argument.size()) quoted += "...";
  return quoted;
}

std::vector<std::string> InvalidStateLines(std::string_view argument) {
  std::vector<std::string> lines{QuotedArgument(argument) + " is not a valid translation state. Valid states are:"};
  // The states are listed by hand, so one added to the enum is shown to users only once it is
  // added here too.
  for (State state : {State::None, State::ToEnglish, State::ToZorvek}) {
    lines.push_back(std::to_string(static_cast<int>(state)) + " - " + std::string(StateName(state)));
  }
  return lines;
}

// Adds `key` to `told`; false when it was there. At a few thousand names
// (a server making them up without end) all are forgotten, rather than
// kept: a conversation is then at worst told again.
bool Remember(std::set<std::string, std::less<>>& told, std::string_view key) {
  constexpr std::size_t kMost = 4096;
  // A key already in a full set clears nothing, so known conversations keep their mark; only a new
  // key empties the set, which thus never holds more than 4096.
  if (told.size() >= kMost && !told.contains(key)) told.clear();
  return told.emplace(key).second;
}

// "received: English, sent: Zorvek".
std::string SettingsText(Settings settings) {
  return "received: " + std::string(ShortStateName(settings.incoming)) +
         ", sent: " + std::string(ShortStateName(settings.outgoing));
}

}  // namespace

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
  // kOn comes from StateOf() only when at least one direction is not None, so when sending is
  // false below, receiving must be true.
  if (sending && receiving) return "Zorvek: both ways";
  return sending ? "Zorvek: sending" : "Zorvek: receiving";
}

std::vector<std::string> ReplyLines(std::string_view reply) {
  constexpr std::string_view kBreak = "<br>";
  std::vector<std::string> lines;
  // "a<br><br>b<br>" gives "a", an empty line and "b": a break in the middle keeps its empty line,
  // while the last one leaves nothing to read and the loop ends. An empty reply gives no lines.
  while (!reply.empty()) {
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
  const bool incoming = word != nullptr && zorvek_ascii::EqualsIgnoringCase(word, kIncomingWord);
  const bool outgoing = word != nullptr && zorvek_ascii::EqualsIgnoringCase(word, kOutgoingWord);
  CommandAnswer answer;
  answer.settings = settings_.SettingsOf(key);
  const StateArgument chosen = ReadStateArgument(argument);
  // Checked before the module is asked for, so a bad argument gets the same refusal whether or not
  // the module can run, and never causes a load.
  if ((incoming || outgoing) && !chosen.valid) {
    answer.handled = true;
    answer.failed = true;
    answer.lines = InvalidStateLines(argument);
    return answer;
  }
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    if (incoming || outgoing) return CommandWithoutModule(key, outgoing, chosen.state);
    answer.handled = true;
    answer.failed = true;
    answer.lines.push_back("Zorvek cannot run: " + module_->Problem() + " To fix it, " + words_.fix_module + ".");
    return answer;
  }
  // The module is handed the digit alone, which it reads as the user meant.
  if (incoming || outgoing) argument = chosen.state ? StateDigit(*chosen.state) : nullptr;
  bool named_state = false;
  // The callback may run more than once for a command; one reply that names a state is enough to
  // count the command as a success.
  const CommandOutcome outcome = session->Command(answer.settings, word, argument, [&](std::string_view reply) {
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

CommandAnswer Bridge::CommandWithoutModule(std::string_view key, bool outgoing, std::optional<State> chosen) {
  // The module's own words for a query and a set, then the problem.
  CommandAnswer answer;
  answer.handled = true;
  answer.settings = settings_.SettingsOf(key);
  State& setting = outgoing ? answer.settings.outgoing : answer.settings.incoming;
  if (chosen) {
    // `setting` refers into answer.settings, so the comparison has to come before the assignment,
    // or `changed` would always be false. The other direction stays as it was and is stored along
    // with this one.
    answer.changed = setting != *chosen;
    setting = *chosen;
    settings_.Choose(key, answer.settings);
    answer.lines.push_back((outgoing ? "Translation output set to: " : "Translation input set to: ") +
                           std::string(StateName(setting)));
  } else {
    answer.lines.push_back((outgoing ? "Output translation is: " : "Input translation is: ") +
                           std::string(StateName(setting)));
  }
  if (setting == State::None) {
    answer.lines.push_back(CannotRun() + ".");
  } else if (outgoing) {
    answer.lines.push_back(CannotRun() + ": what you send here is held back, not sent, until it runs.");
  } else {
    answer.lines.push_back(CannotRun() + ": what you receive here is shown as it came until it runs.");
  }
  return answer;
}

std::optional<std::string> Bridge::OnRename(std::string_view old_key, std::string_view new_key,
                                            std::string_view old_name, std::string_view new_name) {
  // Without this return, a rename to the same key would find settings under new_key, then forget
  // them as those of old_key.
  if (old_key == new_key) return std::nullopt;
  const bool old_own = settings_.HasOwn(old_key);
  // Read before any Forget(), after which the old key's own settings could no longer be moved or
  // named in the line.
  const Settings moving = settings_.SettingsOf(old_key);
  if (settings_.HasOwn(new_key)) {
    std::string line = std::string(new_name) + " has Zorvek settings of its own, kept (" +
                       SettingsText(settings_.SettingsOf(new_key)) + ")";
    if (old_own) {
      settings_.Forget(old_key);
      line += "; " + std::string(old_name) + "'s (" + SettingsText(moving) + ") are dropped";
    }
    return line + ".";
  }
  // A conversation that merely follows the defaults has nothing to move; copying them would pin
  // the new key to today's defaults.
  if (!old_own) return std::nullopt;
  settings_.Forget(old_key);
  settings_.Choose(new_key, moving);
  if (!IsTranslating(moving)) return std::nullopt;
  return "Zorvek settings follow " + std::string(old_name) + " to " + std::string(new_name) + " (" +
         SettingsText(moving) + ").";
}

// Ends without a full stop, so that callers can add either one or a colon and the consequence.
std::string Bridge::CannotRun() const {
  std::string line = "Zorvek cannot run (" + module_->Reason();
  if (!words_.details.empty()) line += "; see " + words_.details;
  return line + ")";
}

OutgoingAnswer Bridge::OnOutgoingWith(std::string_view key, std::string_view typed, const OutgoingRewrite& rewrite) {
  const State outgoing = settings_.SettingsOf(key).outgoing;
  // Returns before the module is asked for, so a conversation that sends untranslated works even
  // when the module cannot run.
  if (outgoing == State::None) return {true, std::string(typed), {}};
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    return {false, {}, "Not sent: " + CannotRun() + ". As typed: " + std::string(typed)};
  }
  // A failed rewrite becomes a refusal that carries the typed text back to the user, so nothing
  // goes out untranslated and nothing typed is lost.
  try {
    return {true, rewrite(*session, outgoing), {}};
  } catch (const std::exception& error) {
    return {
        false,
        {},
        std::string("Not sent: Zorvek could not translate it (") + error.what() + "). As typed: " + std::string(typed)};
  }
}

OutgoingAnswer Bridge::OnOutgoing(std::string_view key, std::string_view typed, const Spans& spans) {
  return OnOutgoingWith(key, typed,
                        [&](ModuleSession& session, State outgoing) { return session.Send(outgoing, typed, spans); });
}

IncomingAnswer Bridge::OnIncomingWith(std::string_view key, std::string_view text, const IncomingRewrite& rewrite) {
  const Settings settings = settings_.SettingsOf(key);
  if (settings.incoming == State::None) return {};
  // Comes before the module is asked for, so text that is already translated gets its own answer
  // even while the module cannot run.
  if (std::optional<IncomingAnswer> as_it_came = AlreadyTranslated(key, text)) return *as_it_came;
  ModuleSession* session = module_->Get();
  if (session == nullptr) {
    // Told once for each conversation, and again when the problem changes.
    if (module_->Problem() != told_problem_) {
      told_problem_ = module_->Problem();
      told_.clear();
    }
    if (!Remember(told_, key)) return {};
    return {std::nullopt, "Received messages are not translated: " + CannotRun() + "."};
  }
  // The module runs again, so the marks are dropped: should it fail later, even with the same
  // problem, conversations are told anew.
  told_.clear();
  told_problem_.clear();
  try {
    std::optional<std::string> shown = rewrite(*session, settings.incoming, settings.show_original);
    // An empty result and an exception both end at the last return, which leaves the message as it
    // came and adds a notice.
    if (shown) return {std::move(shown), std::nullopt};
  } catch (const std::exception&) {
  }
  return {std::nullopt, "This message is not translated: Zorvek could not translate it."};
}

std::optional<IncomingAnswer> Bridge::AlreadyTranslated(std::string_view key, std::string_view text) {
  // The setting is checked here as well as in OnIncomingWith(), since clients can call this
  // directly. No value means the text needs the usual handling; an answer with both fields empty
  // means show it as it came and say nothing more.
  if (!text.starts_with("[Translated: ") || settings_.SettingsOf(key).incoming == State::None) return std::nullopt;
  if (!Remember(told_translated_, key)) return IncomingAnswer{};
  return IncomingAnswer{std::nullopt,
                        "This message came translated already (by a bouncer, say), and is shown as it "
                        "came; so are the others that do."};
}

IncomingAnswer Bridge::OnIncoming(std::string_view key, std::string_view text, const Spans& spans) {
  return OnIncomingWith(key, text, [&](ModuleSession& session, State incoming, bool show_original) {
    std::optional<std::string> shown = session.Receive(incoming, text, spans);
    // The original is added only to a translation; an empty result is passed on, so that
    // OnIncomingWith() reports the failure.
    if (shown && show_original) {
      *shown += " Original: ";
      *shown += text;
    }
    return shown;
  });
}

ConversationState Bridge::StateOf(std::string_view key) {
  ConversationState state{settings_.SettingsOf(key), Standing::kOff};
  // With both directions None the standing stays kOff, even when the module is known not to run.
  if (IsTranslating(state.settings)) {
    const bool cannot_run = module_->LastKnown() == ModuleOnDemand::Known::kCannotRun;
    state.standing = cannot_run ? Standing::kCannotRun : Standing::kOn;
  }
  return state;
}

std::string Bridge::ModuleStatus() {
  if (module_->Peek() == nullptr) {
    return "Zorvek cannot run: " + module_->Problem() + " To fix it, " + words_.fix_module +
           "; or, to send as typed, " + words_.send_as_typed + "; to show what you receive as it came, " +
           words_.receive_as_sent + ".";
  }
  return "user_zorvek is loaded from " + module_->LoadedFrom().string() + ".";
}

void Bridge::ModulePlacesChanged() { module_->Reset(); }

}  // namespace zorvek_bridge
