// The whole of a bridge that no client's types are needed for: the module,
// found and loaded on demand; each conversation's settings over the client's
// storage; and one answer for each thing that happens in a conversation. A
// client turns its events into these calls and carries the answers out.
//
// Fail closed: where a conversation's setting asks for a translation that
// cannot be made, an outgoing message is refused (never sent as typed), and
// the conversation is told so with the text as typed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conversation_settings.h"
#include "module_search.h"
#include "module_session.h"
#include "protected_spans.h"
#include "translation_settings.h"

namespace zorvek_bridge {

// What a client calls the ways out of a problem, for the lines the core
// writes: each a short phrase that fits after "To fix it, " or ", or ".
struct ClientWords {
  std::string fix_module;       // e.g. "set the module's path in the plug-in's settings"
  std::string send_as_typed;    // e.g. "choose \"Send as typed\" in the Zorvek menu"
  std::string receive_as_sent;  // e.g. "choose \"Show as received\" in the Zorvek menu"
  std::string details;          // where the whole problem is told, after "see ": e.g. "/zorvek status"
};

// What to do with one message the user sends.
struct OutgoingAnswer {
  bool send = true;    // false: nothing goes out
  std::string text;    // what goes out, when sent: the translation, or the text as typed with None
  std::string notice;  // when not sent: one line for the conversation, with the text as typed
};

// What to show for one message received.
struct IncomingAnswer {
  std::optional<std::string> shown;   // in place of the message; empty: shown as it came
  std::optional<std::string> notice;  // a line to show after it (at most once per conversation and problem)
};

// What a command did.
struct CommandAnswer {
  bool handled = false;            // the command was the module's (or would be, while it cannot run)
  bool failed = false;             // the lines tell of an error: the module cannot run, or a bad argument
  std::vector<std::string> lines;  // to show in the conversation, in order
  bool changed = false;            // the conversation's settings changed (refresh menus, indicators)
  Settings settings;               // the conversation's settings now
};

// How a conversation stands, for its indicator.
enum class Standing {
  kOff,        // both settings None
  kOn,         // a setting is not None, and the module runs
  kCannotRun,  // a setting is not None, and the module cannot run
};

struct ConversationState {
  Settings settings;
  Standing standing = Standing::kOff;
};

// The indicator's text: "Zorvek: off", "Zorvek: sending", "Zorvek:
// receiving", "Zorvek: both ways", "Zorvek: cannot run".
std::string IndicatorText(const ConversationState& state);

// A line of the module's reply for each "<br>"; a last "<br>" ends the reply
// and makes no empty line.
std::vector<std::string> ReplyLines(std::string_view reply);

class Bridge {
 public:
  // `module` may be shared by several bridges of one process (one per
  // network, say): the OS loads one copy of the module for all of them.
  Bridge(SettingsStorage& storage, std::shared_ptr<ModuleOnDemand> module, ClientWords words);

  Settings SettingsOf(std::string_view key) { return settings_.SettingsOf(key); }
  // Chooses `settings` for `key` (a menu's choice): stored at once, no module needed.
  void Choose(std::string_view key, Settings settings) { settings_.Choose(key, settings); }
  Settings Defaults() { return settings_.Defaults(); }
  void ChooseDefaults(Settings settings) { settings_.ChooseDefaults(settings); }

  // Runs the command `word` with `argument` (null when none) for the
  // conversation `key`. For "zorvek_in" and "zorvek_out" (in any case) the
  // argument must be exactly a state's digit, or nothing to show the
  // setting (ReadStateArgument): anything else is refused with the list of
  // valid states, and changes nothing. The module's replies are the
  // answer's lines. While the module cannot run, a state chosen is kept all
  // the same (messages are refused until it runs), and the answer says so;
  // any other command is answered with the problem.
  CommandAnswer OnCommand(std::string_view key, const char* word, const char* argument);

  // Someone in the conversation `old_key` took a new name (an IRC NICK), so
  // that it is now `new_key`; `old_name` and `new_name` are the names to
  // show. Their settings follow them, unless `new_key` has settings of its
  // own, which it keeps. Either way `old_key` is left with none, so that
  // whoever takes the old name next starts from the defaults. The line for
  // the conversation, when there is something to tell.
  std::optional<std::string> OnRename(std::string_view old_key, std::string_view new_key, std::string_view old_name,
                                      std::string_view new_name);

  // A client's own rewrite of an outgoing message with the module, for
  // messages with more to them than their text (markup, an action's
  // prefix). Throws when the text cannot be translated.
  using OutgoingRewrite = std::function<std::string(ModuleSession& session, State outgoing)>;
  OutgoingAnswer OnOutgoingWith(std::string_view key, std::string_view typed, const OutgoingRewrite& rewrite);
  // `typed` translated whole, but for `spans`.
  OutgoingAnswer OnOutgoing(std::string_view key, std::string_view typed, const Spans& spans);

  // A client's own rewrite of the received `text` with the module; empty
  // when the module did not translate it. A text translated already
  // (AlreadyTranslated) is shown as it came, without the rewrite.
  using IncomingRewrite =
      std::function<std::optional<std::string>(ModuleSession& session, State incoming, bool show_original)>;
  IncomingAnswer OnIncomingWith(std::string_view key, std::string_view text, const IncomingRewrite& rewrite);
  // `text` bracketed and translated whole, but for `spans`; with the
  // original after it when the conversation shows it.
  IncomingAnswer OnIncoming(std::string_view key, std::string_view text, const Spans& spans);

  // For a received `text` that already begins with the module's bracket
  // ("[Translated: ", as a bouncer that translates for every client sends
  // it), in a conversation that translates what it receives: the answer,
  // shown as it came, so that nothing is bracketed twice, and the
  // conversation told so once. Nothing for any other text or conversation.
  std::optional<IncomingAnswer> AlreadyTranslated(std::string_view key, std::string_view text);

  // The conversation's state, by what the last try to load the module found:
  // never loads it, so that showing an indicator costs nothing (a module
  // never tried counts as running).
  ConversationState StateOf(std::string_view key);

  // One line on the module: "user_zorvek is loaded from PATH." or what is
  // wrong, every place looked in, and the ways out; tries to load it only if
  // it was never tried.
  std::string ModuleStatus();

  // The place to load from changed (a path typed, a key at a time): the next
  // message, command, StateOf() or ModuleStatus() looks again. Loads nothing
  // now, so a client calls neither of the last two per keystroke.
  void ModulePlacesChanged();

  // The module's session, loading it when needed; null while it cannot run.
  ModuleSession* Session() { return module_->Get(); }
  const std::string& Problem() const { return module_->Problem(); }

 private:
  // "Zorvek cannot run (REASON; see DETAILS)": the problem in a few words.
  std::string CannotRun() const;
  CommandAnswer CommandWithoutModule(std::string_view key, bool outgoing, std::optional<State> chosen);

  ConversationSettings settings_;
  std::shared_ptr<ModuleOnDemand> module_;
  ClientWords words_;
  std::string told_problem_;                            // the problem the conversations below were told of
  std::set<std::string, std::less<>> told_;             // conversations told their messages are not translated
  std::set<std::string, std::less<>> told_translated_;  // conversations told their messages came translated
};

}  // namespace zorvek_bridge
