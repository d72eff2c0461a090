// What the plug-in runs while it is loaded: the module, found when it is
// needed; each conversation's settings, kept in libpurple's preferences; and
// the plug-in's description, which says what is wrong while the module
// cannot run.
#pragma once

#include <string>

#include "conversation_settings.h"
#include "module_search.h"
#include "preference_storage.h"

typedef struct _PurplePlugin PurplePlugin;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// What a command or menu choice shows while the module cannot run, before
// the problem.
inline constexpr std::string_view kCannotRun = "Zorvek Translator cannot run: ";

class PurpleBridge {
 public:
  // Tries the module at once, so that the description tells of a problem.
  explicit PurpleBridge(PurplePlugin* plugin);
  PurpleBridge(const PurpleBridge&) = delete;
  PurpleBridge& operator=(const PurpleBridge&) = delete;
  // Puts the plug-in's own description back.
  ~PurpleBridge();

  // The bridge of the loaded plug-in, or null.
  static PurpleBridge* Loaded() { return loaded_; }

  // The module's session, or null while it cannot be loaded; each call
  // while it cannot tries again.
  zorvek_bridge::ModuleSession* Session();
  const std::string& Problem() const { return module_.Problem(); }

  // The module path preference changed: the next Session() looks again.
  void ModulePathChanged();

  zorvek_bridge::ConversationSettings& Settings() { return settings_; }

  // Runs the module's command `word` with `argument` (null when none) for
  // the conversation `key`, showing its replies in `shown_in` (when not
  // null), or the problem while the module cannot run; keeps the settings it
  // leaves. Returns whether it was the module's.
  bool RunCommand(const std::string& key, PurpleConversation* shown_in, const char* word, const char* argument);

 private:
  void Describe();

  static PurpleBridge* loaded_;

  PurplePlugin* plugin_;
  char* own_description_;
  std::string description_;
  PreferenceStorage storage_;
  zorvek_bridge::ConversationSettings settings_;
  zorvek_bridge::ModuleOnDemand module_;
  std::string described_problem_;
};

}  // namespace zorvek_purple
