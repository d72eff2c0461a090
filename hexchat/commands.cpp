/*
 * Hooks three slash commands into HexChat and turns their words into calls on the bridge held by
 * the PluginContext, which reaches the handlers as hook data. Two of them go through the bridge's
 * OnCommand; the third reads or stores settings itself, or changes the module's path. Settings are
 * found by a key built from the current context, so the context must be the right one before a key
 * is made. The handlers eat their command, and the menus are redrawn after a change.
 */
#include "commands.h"

#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"
#include "conversations.h"
#include "hexchat_api.h"
#include "menus.h"

namespace zorvek_hexchat {

namespace {

using zorvek_ascii::EqualsIgnoringCase;

constexpr const char* kInHelp =
    "Usage: ZORVEK_IN [0|1|2], shows or sets how the messages you receive in this tab are shown: "
    "0 as received (None), 1 To English (assume from Zorvek), 2 To Zorvek (assume from English). "
    "Each channel and query of each network has its own setting, kept across restarts.";
constexpr const char* kOutHelp =
    "Usage: ZORVEK_OUT [0|1|2], shows or sets how the messages you send in this tab go out: "
    "0 as typed (None), 1 To English (assume from Zorvek), 2 To Zorvek (assume from English). "
    "Each channel and query of each network has its own setting, kept across restarts.";
// Serves twice: as the hook's help text and as the reply to an unknown subcommand.
constexpr const char* kZorvekHelp =
    "Usage: ZORVEK [STATUS], shows the module and this tab's state; ZORVEK MODULE [PATH], sets the module's path "
    "(none: looked for in addons/user_zorvek/, then where it is installed); ZORVEK CHOOSE IN|OUT 0|1|2 [NAME], "
    "sets the setting of the tab NAME (by default this one) without the module, as the Zorvek menus do.";

// HexChat's word arrays count from 1, with the command itself at 1. A missing argument is passed
// on as null, so "zorvek_in" gives null and "zorvek_in 2" gives "2".
int RunModuleCommand(PluginContext& context, const char* word, char* word_eol[]) {
  const char* argument = word_eol[2] != nullptr && word_eol[2][0] != '\0' ? word_eol[2] : nullptr;
  const zorvek_bridge::CommandAnswer answer = context.bridge.OnCommand(CurrentKey(), word, argument);
  for (const std::string& line : answer.lines) Print(line);
  if (answer.changed) RefreshMenus(context);
  return HEXCHAT_EAT_ALL;
}

int ZorvekIn(char*[], char* word_eol[], void* data) {
  return RunModuleCommand(*static_cast<PluginContext*>(data), "zorvek_in", word_eol);
}

int ZorvekOut(char*[], char* word_eol[], void* data) {
  return RunModuleCommand(*static_cast<PluginContext*>(data), "zorvek_out", word_eol);
}

// Only the exact one-character words match: "01", "3" or a missing word gives nullopt, which
// Choose answers with the usage line.
std::optional<zorvek_bridge::State> StateOfDigit(std::string_view digit) {
  if (digit == "0") return zorvek_bridge::State::None;
  if (digit == "1") return zorvek_bridge::State::ToEnglish;
  if (digit == "2") return zorvek_bridge::State::ToZorvek;
  return std::nullopt;
}

// Prints in the current context whatever `key` is, so the caller picks the tab first.
void PrintState(PluginContext& context, const std::string& key) {
  Print(zorvek_bridge::IndicatorText(context.bridge.StateOf(key)) +
        " (received: " + std::string(zorvek_bridge::StateName(context.bridge.SettingsOf(key).incoming)) +
        "; sent: " + std::string(zorvek_bridge::StateName(context.bridge.SettingsOf(key).outgoing)) + ")");
}

// ZORVEK CHOOSE IN|OUT 0|1|2 [NAME]: NAME is the tab a menu was opened on,
// put in by HexChat, which runs the command in the front tab.
void Choose(PluginContext& context, char* word[], char* word_eol[]) {
  // For "zorvek choose in 2 #chan", word[3] is "in", word[4] is "2" and word[5] is "#chan"; words
  // not given are empty strings.
  const std::string_view direction = word[3];
  const std::optional<zorvek_bridge::State> state = StateOfDigit(word[4]);
  const bool incoming = EqualsIgnoringCase(direction, "in");
  const std::string_view name = word[5];
  // The name, from the server, must be one word: nothing after it.
  if ((!incoming && !EqualsIgnoringCase(direction, "out")) || !state ||
      (!name.empty() && (!IsSafeName(name) || std::string_view(word_eol[5]) != name))) {
    // Leaves before any context or setting is touched. With "#chan more", word_eol[5] differs from
    // word[5], so it ends here too.
    Print("Zorvek: usage: ZORVEK CHOOSE IN|OUT 0|1|2 [NAME]");
    return;
  }
  hexchat_context* front = ph->hexchat_get_context(ph);
  if (!name.empty()) {
    const std::string server = Info("server");
    hexchat_context* named =
        ph->hexchat_find_context(ph, server.empty() ? nullptr : server.c_str(), std::string(name).c_str());
    // With no tab open under that name the context stays as it is, and the setting is still stored
    // under the name.
    if (named != nullptr) ph->hexchat_set_context(ph, named);
  }
  // Made after the switch, because KeyFor takes the network from the current context.
  const std::string key = name.empty() ? CurrentKey() : KeyFor(name);
  zorvek_bridge::Settings settings = context.bridge.SettingsOf(key);
  // Refers into the local copy, so the other direction keeps its value when both are stored.
  zorvek_bridge::State& chosen = incoming ? settings.incoming : settings.outgoing;
  // A menu's radio item runs its command again when the menu is brought in
  // step with the tab: a choice already made says nothing.
  if (chosen != *state) {
    chosen = *state;
    context.bridge.Choose(key, settings);
    PrintState(context, key);
  }
  // Put back only now, so that PrintState's line lands in the named tab.
  ph->hexchat_set_context(ph, front);
  RefreshMenus(context);
}

int Zorvek(char* word[], char* word_eol[], void* data) {
  auto& context = *static_cast<PluginContext*>(data);
  const std::string_view subcommand = word[2];
  if (subcommand.empty() || EqualsIgnoringCase(subcommand, "status")) {
    Print(context.bridge.ModuleStatus());
    PrintState(context, CurrentKey());
  } else if (EqualsIgnoringCase(subcommand, "module")) {
    // Takes the rest of the line, so a path with spaces stays whole; with nothing given it is
    // empty.
    const std::string path = word_eol[3];
    if (!WritePreference(kModulePathPreference, path)) {
      Print("Zorvek: HexChat could not store the module's path.");
      return HEXCHAT_EAT_ALL;
    }
    // Comes after the preference is stored and before the status is read; a failed write returns
    // earlier, leaving the bridge untold.
    context.bridge.ModulePlacesChanged();
    Print(context.bridge.ModuleStatus());
    RefreshMenus(context);
  } else if (EqualsIgnoringCase(subcommand, "choose")) {
    Choose(context, word, word_eol);
  } else {
    Print(kZorvekHelp);
  }
  return HEXCHAT_EAT_ALL;
}

}  // namespace

// HexChat keeps the address of `context` for later calls, so it must outlive the hooks.
void HookCommands(PluginContext& context) {
  ph->hexchat_hook_command(ph, "zorvek_in", HEXCHAT_PRI_NORM, ZorvekIn, kInHelp, &context);
  ph->hexchat_hook_command(ph, "zorvek_out", HEXCHAT_PRI_NORM, ZorvekOut, kOutHelp, &context);
  ph->hexchat_hook_command(ph, "zorvek", HEXCHAT_PRI_NORM, Zorvek, kZorvekHelp, &context);
}

}  // namespace zorvek_hexchat
