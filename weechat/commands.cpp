/*
 * Answers the three commands on WeeChat's side. The two translation commands share one path, which
 * turns away buffers that are no conversation, passes the argument to the bridge under the
 * buffer's key and prints the lines it answers. The status command works in any buffer, since it
 * concerns the module alone. Each command that reaches the bridge ends by noting the module's
 * state, so that the bar item follows it.
 */
#include "commands.h"

#include <string>
#include <string_view>

#include "bar_item.h"
#include "buffers.h"
#include "loaded_plugin.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

constexpr const char* kStatesHelp =
    "0: None (as typed, as received)\n"
    "1: To English (assume from Zorvek)\n"
    "2: To Zorvek (assume from English)\n"
    "\n"
    "Without an argument, shows the setting. Each IRC query and channel has its own settings, kept in zorvek.conf "
    "(option zorvek.buffer.irc.SERVER.NAME, see /fset zorvek); a new one starts at None. The bar item \"zorvek\" "
    "shows them.";

constexpr const char* kStatusHelp =
    "status: whether the module user_zorvek runs, where it was loaded from, or what is wrong: every place it was "
    "looked for, and the ways out (also without an argument)";

// `word` is the command's name without the slash; it tells the bridge which direction is meant.
// `argv_eol[1]` is all that was typed after the command, so "1 x" arrives whole, not as "1".
int RunCommand(LoadedPlugin& plugin, const char* word, t_gui_buffer* buffer, int argc, char** argv_eol) {
  // Nothing is stored for a buffer that is no conversation (the core's, a server's, /fset's).
  if (!IsConversation(buffer)) {
    PrintError(
        ReplyBuffer(buffer),
        std::string("/") + word + ": translation settings belong to IRC queries and channels; type it in one of them");
    return WEECHAT_RC_OK;
  }
  const zorvek_bridge::CommandAnswer answer =
      plugin.bridge.OnCommand(BufferKey(buffer), word, argc > 1 ? argv_eol[1] : nullptr);
  // While the module cannot run, what follows the setting tells of it: an error.
  const bool cannot_run = plugin.module->LastKnown() == zorvek_bridge::ModuleOnDemand::Known::kCannotRun;
  for (std::size_t i = 0; i < answer.lines.size(); ++i) {
    if (answer.failed || (cannot_run && i > 0)) {
      PrintError(buffer, answer.lines[i]);
    } else {
      PrintLine(buffer, answer.lines[i]);
    }
  }
  // NoteModuleState() compares only the module's problem, so a changed setting needs its own
  // redraw.
  if (answer.changed) weechat_bar_item_update(kBarItemName);
  plugin.NoteModuleState();
  return WEECHAT_RC_OK;
}

int ZorvekIn(const void* pointer, void*, t_gui_buffer* buffer, int argc, char**, char** argv_eol) {
  return RunCommand(*static_cast<LoadedPlugin*>(const_cast<void*>(pointer)), "zorvek_in", buffer, argc, argv_eol);
}

int ZorvekOut(const void* pointer, void*, t_gui_buffer* buffer, int argc, char**, char** argv_eol) {
  return RunCommand(*static_cast<LoadedPlugin*>(const_cast<void*>(pointer)), "zorvek_out", buffer, argc, argv_eol);
}

int Zorvek(const void* pointer, void*, t_gui_buffer* buffer, int argc, char** argv, char**) {
  // argc counts the command itself: 1 is a bare /zorvek, 2 has one argument. On an error code
  // WeeChat prints its own message about the command.
  if (argc > 2 || (argc == 2 && std::string_view(argv[1]) != "status")) return WEECHAT_RC_ERROR;
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  // Asked for, so the module is looked for again: one put in place since the last message is found.
  const bool runs = plugin.bridge.Session() != nullptr;
  // Read after Session(), so that the text tells of the attempt just made.
  const std::string status = plugin.bridge.ModuleStatus();
  if (runs) {
    PrintLine(ReplyBuffer(buffer), status);
  } else {
    PrintError(ReplyBuffer(buffer), status);
  }
  plugin.NoteModuleState();
  return WEECHAT_RC_OK;
}

}  // namespace

// Each hook keeps the address of `plugin` and hands it back to its callback, so `plugin` must stay
// in place as long as the hooks exist.
void HookTranslationCommands(LoadedPlugin& plugin) {
  weechat_hook_command("zorvek_in", "show or set the translation of the messages you receive in this query or channel",
                       "[0|1|2]", kStatesHelp, "0|1|2", ZorvekIn, &plugin, nullptr);
  weechat_hook_command("zorvek_out", "show or set the translation of the messages you send in this query or channel",
                       "[0|1|2]", kStatesHelp, "0|1|2", ZorvekOut, &plugin, nullptr);
  weechat_hook_command("zorvek", "the state of the module user_zorvek", "[status]", kStatusHelp, "status", Zorvek,
                       &plugin, nullptr);
}

}  // namespace zorvek_weechat
