// The loaded module, its host object, and the module's two settings kept in
// step with whichever conversation a call is for.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "module_loader.h"
#include "protected_spans.h"
#include "translation_settings.h"

namespace zorvek_bridge {

// Shows one reply of the module's to the user; "<br>" separates its lines.
using ReplySink = std::function<void(std::string_view reply)>;

struct CommandOutcome {
  bool handled = false;  // the module took the command (OnUserCommand returned 1)
  Settings settings;     // the conversation's settings after it, as the module holds them
};

class ModuleSession {
 public:
  // Loads the module at `path`, then Initialize and OnConnect. On failure
  // returns null and sets `error` to one line naming the file and the fault.
  // The session is the copy's only one: the caller starts no other on it.
  static std::unique_ptr<ModuleSession> Start(const std::filesystem::path& path, std::string& error);

  // The session of the copy of the module that loading `path` gives: the one
  // already running when the OS hands back a copy loaded before (the same
  // file, by another name or for another user of the process), else a new
  // one, as Start(). A copy is set up once, and lives while anyone holds it.
  static std::shared_ptr<ModuleSession> Share(const std::filesystem::path& path, std::string& error);

  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;
  // OnDisconnect and Shutdown, then unloads the module.
  ~ModuleSession();

  // Runs the user's command `word` with `argument` (null when none) for a
  // conversation with `settings`; the module's replies go to `replies`. The
  // module alone decides what the argument means: the outcome says what it
  // set. Costs at most two module calls: one to put the named setting in
  // step, one for the command.
  CommandOutcome Command(Settings settings, const char* word, const char* argument, const ReplySink& replies);

  // `text` as it goes out with the outgoing state `state`; see TranslateOutgoing.
  std::string Send(State state, std::string_view text, const ProtectedBytes& protect);
  std::string Send(State state, std::string_view text, const Spans& spans = {}) {
    return Send(state, text, ProtectedBytes(text.size(), spans));
  }

  // `text` as it is shown with the incoming state `state`, bracketed; empty
  // when `state` is None. See TranslateIncoming.
  std::optional<std::string> Receive(State state, std::string_view text, const ProtectedBytes& protect);
  std::optional<std::string> Receive(State state, std::string_view text, const Spans& spans = {}) {
    return Receive(state, text, ProtectedBytes(text.size(), spans));
  }

  const zorvek_host::EntryPoints& Entry() const { return module_->Entry(); }

 private:
  class Host;
  explicit ModuleSession(std::unique_ptr<zorvek_host::LoadedModule> module);
  static std::unique_ptr<ModuleSession> Start(std::unique_ptr<zorvek_host::LoadedModule> module);

  // Sets the module's setting for `word` ("zorvek_in", "zorvek_out") to
  // `state` unless it holds it already; its reply is not shown.
  void HoldState(const char* word, std::optional<State>& held, State state);
  // Asks the module which state `word` holds; the reply is not shown.
  std::optional<State> QueryState(const char* word);

  std::unique_ptr<zorvek_host::LoadedModule> module_;
  std::unique_ptr<Host> host_;
  std::optional<State> incoming_;  // what the module holds, when known
  std::optional<State> outgoing_;
};

}  // namespace zorvek_bridge
