#include "purple_bridge.h"

#include <purple.h>

#include "menus.h"
#include "preferences.h"
#include "system_lines.h"

namespace zorvek_purple {

namespace {

#if defined(ZORVEK_PURPLE_INSTALLED_MODULE)
constexpr std::string_view kInstalledModule = ZORVEK_PURPLE_INSTALLED_MODULE;
#else
constexpr std::string_view kInstalledModule;
#endif

// The ways out of a problem, as Pidgin and Finch name them. A menu's choice
// and a command are kept alike while the module cannot run, so either way
// turns a direction off; the whole problem (every place looked in) is told
// in the plug-in's configure dialog, and in its details.
const zorvek_bridge::ClientWords kWords{
    "put the module file back, or set its path in Configure Plugin for Zorvek Translator (Tools > Plugins)",
    "choose Zorvek > Send as typed in the conversation's menu (in Finch, the buddy's menu in the buddy list), or "
    "type /zorvek_out 0",
    "choose Zorvek > Show received as it came in the conversation's menu (in Finch, the buddy's menu in the buddy "
    "list), or type /zorvek_in 0",
    "Configure Plugin for Zorvek Translator in Tools > Plugins",
};

std::vector<std::filesystem::path> ListModulePlaces(PurplePlugin* plugin) {
  const char* preference = purple_prefs_get_string(kModulePathPreference);
  return zorvek_bridge::ModulePlaces(preference != nullptr ? preference : "",
                                     plugin->path != nullptr ? plugin->path : "", kInstalledModule);
}

// What the description says while the path just typed has not been tried.
constexpr std::string_view kPathChanged =
    "The module's path changed: it is tried at the next message or command, or when the settings are opened.";

}  // namespace

PurpleBridge* PurpleBridge::loaded_ = nullptr;

PurpleBridge::PurpleBridge(PurplePlugin* plugin)
    : plugin_(plugin),
      own_description_(plugin->info->description),
      core_(GetPreferenceStorage(), std::make_shared<zorvek_bridge::ModuleOnDemand>([this, plugin] {
              purple_debug_misc("zorvek_purple", "looking for the module (%d)\n", ++load_attempts_);
              return ListModulePlaces(plugin);
            }),
            kWords) {
  loaded_ = this;
  if (TakeOldShowOriginal()) {
    zorvek_bridge::Settings defaults = core_.Defaults();
    defaults.show_original = true;
    core_.ChooseDefaults(defaults);
  }
  core_.ModuleStatus();
  Describe();
}

PurpleBridge::~PurpleBridge() {
  plugin_->info->description = own_description_;
  loaded_ = nullptr;
}

void PurpleBridge::ModulePlacesChanged() {
  core_.ModulePlacesChanged();
  // Describe() asks for the status only after a look for the module, and
  // the status would look now: what was looked for before is told already.
  described_attempts_ = load_attempts_;
  // Nothing is loaded now, so what the description said may no longer hold.
  if (described_status_ != kPathChanged) {
    described_status_ = kPathChanged;
    SetDescription(described_status_);
  }
}

// The plug-in's details (Pidgin: Tools > Plugins; Finch: its Plugins
// window) read the description each time they are shown: it follows each
// look for the module, and says each new state once in the debug log.
void PurpleBridge::Describe() {
  if (load_attempts_ == described_attempts_) return;
  described_attempts_ = load_attempts_;
  const std::string status = core_.ModuleStatus();  // tried already: loads nothing
  if (status == described_status_) return;
  described_status_ = status;
  SetDescription(status);
  RefreshMenusSoon();  // the menus, Pidgin's indicators and Finch's titles show the state
  if (core_.Problem().empty()) {
    purple_debug_info("zorvek_purple", "%s\n", status.c_str());
  } else {
    purple_debug_error("zorvek_purple", "%s\n", status.c_str());
  }
}

void PurpleBridge::SetDescription(const std::string& status) {
  description_ = status + "\n\n" + own_description_;
  plugin_->info->description = description_.data();
}

bool PurpleBridge::RunCommand(const std::string& key, PurpleConversation* shown_in, const char* word,
                              const char* argument) {
  const zorvek_bridge::CommandAnswer answer = core_.OnCommand(key, word, argument);
  Describe();
  if (!answer.handled) return false;
  std::string html;
  for (const std::string& line : answer.lines) {
    if (!html.empty()) html += "<br>";
    html += EscapeHtml(line);
  }
  WriteSystemLine(shown_in, html, answer.failed);
  if (answer.changed) RefreshMenusSoon();
  return true;
}

}  // namespace zorvek_purple
