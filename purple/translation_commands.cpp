#include "translation_commands.h"

#include <purple.h>

namespace zorvek_purple {

namespace {

constexpr const char* kHelp[] = {
    "zorvek_in [0|1|2]:  Shows or sets the translation of messages you receive: 0 None, 1 To English, 2 To "
    "Zorvek. Applies to all your accounts and conversations.",
    "zorvek_out [0|1|2]:  Shows or sets the translation of messages you send: 0 None, 1 To English, 2 To "
    "Zorvek. Applies to all your accounts and conversations.",
};
constexpr const char* kWords[] = {"zorvek_in", "zorvek_out"};

PurpleCmdRet RunCommand(PurpleConversation* conversation, const gchar* word, gchar** args, gchar**, void* data) {
  auto& module = *static_cast<BridgeModule*>(data);
  const char* argument = args != nullptr ? args[0] : nullptr;
  module.Host().SetReplyConversation(conversation);
  const int32_t handled = module.Entry().OnUserCommand(word, argument);
  module.Host().SetReplyConversation(nullptr);
  return handled == ZORVEK_COMMAND_HANDLED ? PURPLE_CMD_RET_OK : PURPLE_CMD_RET_CONTINUE;
}

}  // namespace

TranslationCommands::TranslationCommands(BridgeModule& module) {
  // "s": the rest of the line as one argument; a bare command must reach the
  // module too, which the wrong-arguments flag allows.
  const auto flags =
      static_cast<PurpleCmdFlag>(PURPLE_CMD_FLAG_IM | PURPLE_CMD_FLAG_CHAT | PURPLE_CMD_FLAG_ALLOW_WRONG_ARGS);
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    ids_[i] = purple_cmd_register(kWords[i], "s", PURPLE_CMD_P_PLUGIN, flags, nullptr, RunCommand, kHelp[i], &module);
  }
}

TranslationCommands::~TranslationCommands() {
  for (unsigned int id : ids_) {
    if (id != 0) purple_cmd_unregister(id);
  }
}

}  // namespace zorvek_purple
