// The module's commands, and /help for them from irssi's own folder.
#include "commands.h"

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"
#include "irssi_api.h"
#include "networks.h"
#include "printing.h"
#include "signal_func.h"
#include "status_item.h"

namespace zorvek_irssi {

namespace {

LoadedModule* loaded = nullptr;

constexpr std::string_view kOutside =
    ": translation settings belong to IRC queries and channels; type it in one of them";
constexpr std::string_view kDisconnected = ": this window's server is not connected; connect it first";
constexpr std::string_view kUsage = "usage: /zorvek [status], or /zorvek module [PATH] (see /help zorvek)";

// "in:English out:Zorvek" and the like, after the indicator's text.
void PrintState(WI_ITEM_REC* item, const std::string& key) {
  const zorvek_bridge::ConversationState state = loaded->bridge.StateOf(key);
  PrintLineFor(item, zorvek_bridge::IndicatorText(state) +
                         " (received: " + std::string(zorvek_bridge::StateName(state.settings.incoming)) +
                         "; sent: " + std::string(zorvek_bridge::StateName(state.settings.outgoing)) + ")");
}

void RunModuleCommand(const char* word, const char* data, WI_ITEM_REC* item) {
  const std::optional<std::string> key = ItemKey(item);
  if (!key) {
    // A query or channel of a server gone: its network, and so its key, is not known.
    const bool disconnected = item != nullptr && IS_IRC_ITEM(item) && item->server == nullptr;
    PrintErrorFor(item, "/" + std::string(word) + std::string(disconnected ? kDisconnected : kOutside));
    return;
  }
  const zorvek_bridge::CommandAnswer answer =
      loaded->bridge.OnCommand(*key, word, data != nullptr && data[0] != '\0' ? data : nullptr);
  for (const std::string& line : answer.lines) {
    if (answer.failed) {
      PrintErrorFor(item, line);
    } else {
      PrintLineFor(item, line);
    }
  }
  if (answer.changed) RedrawStatusItem();
  loaded->NoteModuleState();
}

void ZorvekIn(const char* data, SERVER_REC*, WI_ITEM_REC* item) { RunModuleCommand("zorvek_in", data, item); }

void ZorvekOut(const char* data, SERVER_REC*, WI_ITEM_REC* item) { RunModuleCommand("zorvek_out", data, item); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// How the module stands, in the window of `item`: loaded, or what is wrong
// and the way out.
void PrintModuleStatus(WI_ITEM_REC* item) {
  const std::string status = loaded->bridge.ModuleStatus();
  if (loaded->bridge.Session() != nullptr) {
    PrintLineFor(item, status);
  } else {
    PrintErrorFor(item, status);
  }
  loaded->NoteModuleState();
}

// Takes a new path setting: the next use of the module looks again, and
// says now, in the window of `item`, how it stands.
void ModulePathChanged(WI_ITEM_REC* item) {
  loaded->module_path = settings_get_str(kModulePathSetting);
  loaded->bridge.ModulePlacesChanged();
  PrintModuleStatus(item);
  RedrawStatusItem();
}

void Zorvek(const char* data, SERVER_REC*, WI_ITEM_REC* item) {
  const std::string_view text = Trimmed(data != nullptr ? data : "");
  const std::string_view word = text.substr(0, text.find(' '));
  if (word.empty() || zorvek_ascii::EqualsIgnoringCase(word, "status")) {
    // Asked for, it looks again: a file put in place since shows as loaded.
    loaded->bridge.Session();
    PrintModuleStatus(item);
    if (const std::optional<std::string> key = ItemKey(item)) PrintState(item, *key);
  } else if (zorvek_ascii::EqualsIgnoringCase(word, "module")) {
    // The path is the rest of the line as typed: a file name may hold spaces.
    const std::string path(word.size() < text.size() ? Trimmed(text.substr(word.size())) : std::string_view());
    settings_set_str(kModulePathSetting, path.c_str());
    ModulePathChanged(item);
  } else {
    PrintErrorFor(item, std::string(kUsage));
  }
}

// After /set, /toggle or a reread of irssi's config: a new path is taken.
void SetupChanged() {
  if (loaded->module_path != settings_get_str(kModulePathSetting)) ModulePathChanged(nullptr);
}

// Whether irssi's help path holds the file `name`.
bool InHelpPath(const std::string& name) {
  std::string_view paths = settings_get_str("help_path");
  while (true) {
    const std::string_view path = paths.substr(0, paths.find(':'));
    if (!path.empty() && std::ifstream(std::string(path) + "/" + name).good()) return true;
    if (path.size() == paths.size()) return false;
    paths.remove_prefix(path.size() + 1);
  }
}

// /help zorvek, zorvek_in or zorvek_out, from the folder "help" of irssi's
// own where irssi's help path does not hold them; printed as irssi prints
// its help files.
void Help(const char* data) {
  const std::string topic = zorvek_ascii::ToLower(Trimmed(data != nullptr ? data : ""));
  if (topic != "zorvek" && topic != "zorvek_in" && topic != "zorvek_out") return;
  if (InHelpPath(topic)) return;
  const char* home = get_irssi_dir();
  std::ifstream file(std::string(home != nullptr ? home : ".") + "/help/" + topic);
  if (!file) return;
  for (std::string line; std::getline(file, line);) {
    printtext_string(nullptr, nullptr, MSGLEVEL_CLIENTCRAP, ("%|" + line).c_str());
  }
  signal_stop();
}

}  // namespace

void ShowModuleStatus(LoadedModule& module) {
  const std::string status = module.bridge.ModuleStatus();
  if (module.bridge.Session() == nullptr) {
    PrintError(nullptr, "", status);
  }
  module.NoteModuleState();
}

void BindCommands(LoadedModule& module) {
  loaded = &module;
  command_bind("zorvek_in", nullptr, AsSignal(ZorvekIn));
  command_bind("zorvek_out", nullptr, AsSignal(ZorvekOut));
  command_bind("zorvek", nullptr, AsSignal(Zorvek));
  command_bind_first("help", nullptr, AsSignal(Help));
  signal_add("setup changed", AsSignal(SetupChanged));
}

void UnbindCommands() {
  command_unbind("zorvek_in", AsSignal(ZorvekIn));
  command_unbind("zorvek_out", AsSignal(ZorvekOut));
  command_unbind("zorvek", AsSignal(Zorvek));
  command_unbind("help", AsSignal(Help));
  signal_remove("setup changed", AsSignal(SetupChanged));
  loaded = nullptr;
}

}  // namespace zorvek_irssi
