#include "commands.h"

#include <string>
#include <string_view>

#include "bar_item.h"
#include "conversation_keys.h"
#include "module_loading.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

constexpr const char* kStatesHelp =
    "0: None (as typed, as received)\n"
    "1: To English (assume from Zorvek)\n"
    "2: To Zorvek (assume from English)\n"
    "\n"
    "Without an argument, shows the setting. Each query and channel has its own settings, kept across restarts; a "
    "new one starts at None. The bar item \"zorvek\" shows them.";

// Prints one reply of the module's in `buffer`, a line for each "<br>"-separated line.
void PrintReply(t_gui_buffer* buffer, std::string_view reply) {
  constexpr std::string_view kBreak = "<br>";
  while (!reply.empty()) {
    const std::size_t end = reply.find(kBreak);
    const std::string line(reply.substr(0, end));
    weechat_printf(buffer, "%s", line.c_str());
    if (end == std::string_view::npos) break;
    reply.remove_prefix(end + kBreak.size());
  }
}

int RunCommand(BridgeContext& context, const char* word, t_gui_buffer* buffer, int argc, char** argv_eol) {
  zorvek_bridge::ModuleSession* session = ModuleOrReport(context, buffer, true);
  if (session == nullptr) return WEECHAT_RC_OK;
  const std::string key = BufferKey(buffer);
  const zorvek_bridge::Settings before = context.conversations.SettingsOf(key);
  const char* argument = argc > 1 ? argv_eol[1] : nullptr;
  const zorvek_bridge::CommandOutcome outcome =
      session->Command(before, word, argument, [buffer](std::string_view reply) { PrintReply(buffer, reply); });
  if (outcome.settings != before) {
    context.conversations.Choose(key, outcome.settings);
    weechat_bar_item_update(kBarItemName);
  }
  return WEECHAT_RC_OK;
}

int ZorvekIn(const void* pointer, void*, t_gui_buffer* buffer, int argc, char**, char** argv_eol) {
  return RunCommand(*static_cast<BridgeContext*>(const_cast<void*>(pointer)), "zorvek_in", buffer, argc, argv_eol);
}

int ZorvekOut(const void* pointer, void*, t_gui_buffer* buffer, int argc, char**, char** argv_eol) {
  return RunCommand(*static_cast<BridgeContext*>(const_cast<void*>(pointer)), "zorvek_out", buffer, argc, argv_eol);
}

}  // namespace

void HookTranslationCommands(BridgeContext& context) {
  weechat_hook_command("zorvek_in", "show or set the translation of the messages you receive in this buffer", "[0|1|2]",
                       kStatesHelp, "0|1|2", ZorvekIn, &context, nullptr);
  weechat_hook_command("zorvek_out", "show or set the translation of the messages you send in this buffer", "[0|1|2]",
                       kStatesHelp, "0|1|2", ZorvekOut, &context, nullptr);
}

}  // namespace zorvek_weechat
