/*
 * Registers three HexChat commands and carries them out through the bridge held in the
 * PluginContext. The two per-direction commands share one path: check that the tab is a
 * conversation, hand the argument to the bridge, print its answer, and refresh the menus if
 * something changed. The third prints the state, stores a module path, or changes a setting
 * directly in the bridge. HexChat numbers a command's words from 1 and gives empty strings for
 * absent ones, so the handlers read fixed positions without counting words.
 */
#include "commands.h"

#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"
#include "conversations.h"
#include "hexchat_api.h"
#include "menus.h"
#include "preference_names.h"
#include "printed_lines.h"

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
constexpr const char* kZorvekHelp =
    "Usage: ZORVEK [STATUS], shows the module and this tab's state; ZORVEK MODULE [PATH], sets the module's path "
    "(none: looked for in addons/user_zorvek/, then where it is installed); ZORVEK CHOOSE IN|OUT 0|1|2 [NAME], "
    "sets the setting of the tab NAME (by default this one) without the module, as the Zorvek menus do.";

// Whether the current tab is a conversation (a channel or a query), the
// only tabs with settings; else says so there.
bool InConversation(std::string_view command) {
  const TabType type = CurrentTab().type;
  if (type == TabType::kChannel || type == TabType::kQuery) return true;
  PrintError("Zorvek: " + std::string(command) +
             " works in a channel's or a query's tab; this tab is no conversation, and nothing was changed.");
  return false;
}

int RunModuleCommand(PluginContext& context, const char* word, char* word_eol[]) {
  // Eaten even when refused: otherwise HexChat would go on to handle the command itself after the
  // error was printed.
  if (!InConversation(word)) return HEXCHAT_EAT_ALL;
  // The rest of the line goes over whole, so "1 2" arrives as "1 2" and not as a valid "1"; with
  // nothing typed the bridge gets null, not an empty string.
  const char* argument = word_eol[2] != nullptr && word_eol[2][0] != '\0' ? word_eol[2] : nullptr;
  const zorvek_bridge::CommandAnswer answer = context.bridge.OnCommand(CurrentKey(), word, argument);
  for (const std::string& line : answer.lines) PrintLines(line);
  if (answer.changed) RefreshMenus(context);
  return HEXCHAT_EAT_ALL;
}

int ZorvekIn(char*[], char* word_eol[], void* data) {
  return RunModuleCommand(*static_cast<PluginContext*>(data), "zorvek_in", word_eol);
}

int ZorvekOut(char*[], char* word_eol[], void* data) {
  return RunModuleCommand(*static_cast<PluginContext*>(data), "zorvek_out", word_eol);
}

// A state's digit exactly, as the module's commands take it.
std::optional<zorvek_bridge::State> StateOfDigit(const char* digit) {
  return zorvek_bridge::ReadStateArgument(digit).state;
}

// Prints into whatever context is current, which need not be the tab `key` belongs to: Choose
// switches to the named tab before calling this.
void PrintState(PluginContext& context, const std::string& key) {
  PrintLines(zorvek_bridge::IndicatorText(context.bridge.StateOf(key)) +
             " (received: " + std::string(zorvek_bridge::StateName(context.bridge.SettingsOf(key).incoming)) +
             "; sent: " + std::string(zorvek_bridge::StateName(context.bridge.SettingsOf(key).outgoing)) + ")");
}

void PrintChooseUsage() {
  PrintError("Zorvek: usage: ZORVEK CHOOSE IN|OUT 0|1|2 [NAME]. Valid states are:");
  for (const zorvek_bridge::State state :
       {zorvek_bridge::State::None, zorvek_bridge::State::ToEnglish, zorvek_bridge::State::ToZorvek}) {
    // The number shown is the enum's own value, the same cast the menus use to build their
    // commands, so the enumerators' values must stay equal to the digits typed.
    Print(std::to_string(static_cast<int>(state)) + " - " + std::string(zorvek_bridge::StateName(state)));
  }
}

// ZORVEK CHOOSE IN|OUT 0|1|2 [NAME]: NAME is the tab a menu was opened on,
// put in by HexChat, which runs the command in the front tab.
void Choose(PluginContext& context, char* word[], char* word_eol[]) {
  const std::string_view direction = word[3];
  const std::optional<zorvek_bridge::State> state = StateOfDigit(word[4]);
  const bool incoming = EqualsIgnoringCase(direction, "in");
  const std::string_view name = word[5];
  // The name, from the server, must be one nick or channel: nothing after
  // it, and no digit first ("1 2" is no state and a name).
  if ((!incoming && !EqualsIgnoringCase(direction, "out")) || !state ||
      (!name.empty() && (!IsSafeName(name) || !IsNickOrChannelName(name) || std::string_view(word_eol[5]) != name))) {
    PrintChooseUsage();
    return;
  }
  // Kept because the context may move to the named tab below; each return after this point must
  // set it back.
  hexchat_context* front = ph->hexchat_get_context(ph);
  if (!name.empty()) {
    const std::string server = Info("server");
    // Searched on the current server only, since the same nick or channel name may be open on
    // another network.
    hexchat_context* named =
        ph->hexchat_find_context(ph, server.empty() ? nullptr : server.c_str(), std::string(name).c_str());
    // With no tab open for the name, the context stays put and the setting is still changed; its
    // confirmation then appears in the front tab.
    if (named != nullptr) ph->hexchat_set_context(ph, named);
  }
  // Computed after the switch, because both key functions read the network of the current context.
  const std::string key = name.empty() ? CurrentKey() : KeyFor(name);
  zorvek_bridge::Settings settings = context.bridge.SettingsOf(key);
  // A reference into the local copy, so the other direction survives the write: with sent at 1,
  // "in 2" stores received 2 and sent 1.
  zorvek_bridge::State& chosen = incoming ? settings.incoming : settings.outgoing;
  // A checked menu item clicked runs its choice again: a choice already
  // made says nothing.
  if (chosen != *state) {
    // Needed only without a name, as a given name has already passed the nick or channel check
    // above.
    if (name.empty() && !InConversation("ZORVEK CHOOSE")) {
      ph->hexchat_set_context(ph, front);
      // Nothing was stored, but the click has already toggled the item's check mark, so the menu
      // is redrawn from the settings.
      RefreshMenus(context);
      return;
    }
    chosen = *state;
    context.bridge.Choose(key, settings);
    PrintState(context, key);
  }
  // Restored before the refresh, which itself returns to the context it found.
  ph->hexchat_set_context(ph, front);
  RefreshMenus(context);
}

int Zorvek(char* word[], char* word_eol[], void* data) {
  auto& context = *static_cast<PluginContext*>(data);
  const std::string_view subcommand = word[2];
  if (subcommand.empty() || EqualsIgnoringCase(subcommand, "status")) {
    PrintLines(context.bridge.ModuleStatus());
    const TabType type = CurrentTab().type;
    // A server tab has no settings of its own, so there only the module's status is printed.
    if (type == TabType::kChannel || type == TabType::kQuery) PrintState(context, CurrentKey());
  } else if (EqualsIgnoringCase(subcommand, "module")) {
    // Taken from word_eol so that a path with spaces stays whole; with no path typed this is
    // empty, and the empty value is stored as the preference.
    const std::string path = word_eol[3];
    if (!WritePreference(kModulePathPreference, path)) {
      PrintError("Zorvek: HexChat could not store the module's path (at most " +
                 std::to_string(kMostPreferenceLineBytes - std::string_view(kModulePathPreference).size() - 3) +
                 " bytes, on one line, not starting with a space).");
      return HEXCHAT_EAT_ALL;
    }
    // Reached only once the path is stored; a failed write has returned above with the bridge and
    // the menus untouched.
    context.bridge.ModulePlacesChanged();
    PrintLines(context.bridge.ModuleStatus());
    RefreshMenus(context);
  } else if (EqualsIgnoringCase(subcommand, "choose")) {
    Choose(context, word, word_eol);
  } else {
    PrintLines(kZorvekHelp);
  }
  return HEXCHAT_EAT_ALL;
}

}  // namespace

// HexChat keeps the address of `context` and hands it to each handler as `data`, so the object
// must outlive the hooks.
void HookCommands(PluginContext& context) {
  ph->hexchat_hook_command(ph, "zorvek_in", HEXCHAT_PRI_NORM, ZorvekIn, kInHelp, &context);
  ph->hexchat_hook_command(ph, "zorvek_out", HEXCHAT_PRI_NORM, ZorvekOut, kOutHelp, &context);
  ph->hexchat_hook_command(ph, "zorvek", HEXCHAT_PRI_NORM, Zorvek, kZorvekHelp, &context);
}

}  // namespace zorvek_hexchat
