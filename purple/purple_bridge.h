// What the plug-in runs while it is loaded: the shared core (the module,
// found when it is needed; each conversation's settings, kept in libpurple's
// preferences), and the plug-in's description, which says how the module
// stands.
#pragma once

#include <memory>
#include <string>

#include "bridge.h"

typedef struct _PurplePlugin PurplePlugin;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

class PurpleBridge {
 public:
  // Tries the module at once, so that the description tells of a problem.
  explicit PurpleBridge(PurplePlugin* plugin);
  PurpleBridge(const PurpleBridge&) = delete;
  PurpleBridge& operator=(const PurpleBridge&) = delete;
  // Puts the plug-in's own description back.
  ~PurpleBridge();

  // The bridge of the loaded plug-in, or null: how every callback of the
  // plug-in reaches it. Null only before the plug-in loads and after it
  // unloads, when libpurple has dropped its signals, commands and
  // preference callbacks; a menu the client built before may still call.
  static PurpleBridge* Loaded() { return loaded_; }

  // The shared core: every decision on a message, a command or a state.
  zorvek_bridge::Bridge& Core() { return core_; }

  // The module path preference changed (a key at a time, as it is typed):
  // nothing is loaded or logged now; the next message or command looks again.
  void ModulePlacesChanged();

  // Brings the description up to date after the module was looked for;
  // never loads it.
  void Describe();

  // Runs the module's command `word` with `argument` (null when none) for
  // the conversation `key`, showing its replies (or why it cannot run) in
  // `shown_in` when that is not null. Returns whether it was the module's.
  bool RunCommand(const std::string& key, PurpleConversation* shown_in, const char* word, const char* argument);

 private:
  void SetDescription(const std::string& status);

  static PurpleBridge* loaded_;

  PurplePlugin* plugin_;
  char* own_description_;
  std::string description_;
  zorvek_bridge::Bridge core_;
  int load_attempts_ = 0;
  int described_attempts_ = 0;
  std::string described_status_;
};

}  // namespace zorvek_purple
