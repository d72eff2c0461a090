/*
 * Registers two slash commands for as long as the object lives and passes each to the loaded
 * bridge, under the key of the conversation it was typed in. One callback serves both, since
 * libpurple hands it the command word.
 */
#include "translation_commands.h"

#include <purple.h>

#include "conversation_keys.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

constexpr const char* kHelp[] = {
    "zorvek_in [0|1|2]:  Shows or sets how this conversation shows what you receive: 0 as it came, 1 in English, "
    "2 in Zorvek.",
    "zorvek_out [0|1|2]:  Shows or sets how this conversation sends what you type: 0 as typed, 1 in English, 2 in "
    "Zorvek.",
};
// Paired by index with kHelp and ids_, so all three must keep the same order and length.
constexpr const char* kWords[] = {"zorvek_in", "zorvek_out"};

PurpleCmdRet RunCommand(PurpleConversation* conversation, const gchar* word, gchar** args, gchar**, void*) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  // CONTINUE leaves the word to other handlers of the same command; OK below ends the search.
  if (bridge == nullptr) return PURPLE_CMD_RET_CONTINUE;
  const char* argument = args != nullptr ? args[0] : nullptr;
  const bool handled = bridge->RunCommand(MakeKey(conversation), conversation, word, argument);
  return handled ? PURPLE_CMD_RET_OK : PURPLE_CMD_RET_CONTINUE;
}

}  // namespace

TranslationCommands::TranslationCommands() {
  // "s": the rest of the line as one argument; a bare command must reach the
  // module too, which the wrong-arguments flag allows.
  const auto flags =
      static_cast<PurpleCmdFlag>(PURPLE_CMD_FLAG_IM | PURPLE_CMD_FLAG_CHAT | PURPLE_CMD_FLAG_ALLOW_WRONG_ARGS);
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    ids_[i] = purple_cmd_register(kWords[i], "s", PURPLE_CMD_P_PLUGIN, flags, nullptr, RunCommand, kHelp[i], nullptr);
  }
}

TranslationCommands::~TranslationCommands() {
  for (unsigned int id : ids_) {
    // An id of 0 means that libpurple did not register the command.
    if (id != 0) purple_cmd_unregister(id);
  }
}

}  // namespace zorvek_purple
