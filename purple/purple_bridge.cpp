#include "purple_bridge.h"

#include <purple.h>

#include "menu_refresh.h"
#include "preferences.h"
#include "system_line.h"

namespace zorvek_purple {

namespace {

#if defined(ZORVEK_PURPLE_INSTALLED_MODULE)
constexpr std::string_view kInstalledModule = ZORVEK_PURPLE_INSTALLED_MODULE;
#else
constexpr std::string_view kInstalledModule;
#endif

std::vector<std::filesystem::path> PlacesFor(PurplePlugin* plugin) {
  const char* preference = purple_prefs_get_string(kModulePathPreference);
  return zorvek_bridge::ModulePlaces(preference != nullptr ? preference : "", plugin->path != nullptr ? plugin->path : "",
                      kInstalledModule);
}

}  // namespace

PurpleBridge* PurpleBridge::loaded_ = nullptr;

PurpleBridge::PurpleBridge(PurplePlugin* plugin)
    : plugin_(plugin),
      own_description_(plugin->info->description),
      settings_(storage_),
      module_([plugin] { return PlacesFor(plugin); }) {
  loaded_ = this;
  if (Session() != nullptr) purple_debug_info("zorvek_purple", "module loaded\n");
}

PurpleBridge::~PurpleBridge() {
  plugin_->info->description = own_description_;
  loaded_ = nullptr;
}

zorvek_bridge::ModuleSession* PurpleBridge::Session() {
  zorvek_bridge::ModuleSession* session = module_.Get();
  const std::string problem = session != nullptr ? std::string() : module_.Problem();
  if (problem != described_problem_) {
    described_problem_ = problem;
    Describe();
  }
  return session;
}

void PurpleBridge::ModulePathChanged() {
  module_.Reset();
  Session();
}

// The plug-in's details (Pidgin: Tools > Plugins; Finch: its Plugins
// window) read the description each time they are shown.
void PurpleBridge::Describe() {
  if (described_problem_.empty()) {
    plugin_->info->description = own_description_;
    purple_debug_info("zorvek_purple", "module loaded\n");
    return;
  }
  description_ = std::string(kCannotRun) + described_problem_ + "\n\n" + own_description_;
  plugin_->info->description = description_.data();
  purple_debug_error("zorvek_purple", "%s%s\n", std::string(kCannotRun).c_str(), described_problem_.c_str());
}

bool PurpleBridge::RunCommand(const std::string& key, PurpleConversation* shown_in, const char* word,
                              const char* argument) {
  zorvek_bridge::ModuleSession* session = Session();
  if (session == nullptr) {
    WriteSystemLine(shown_in, std::string(kCannotRun) + Problem());
    return true;
  }
  const zorvek_bridge::Settings before = settings_.SettingsOf(key);
  const zorvek_bridge::CommandOutcome outcome = session->Command(
      before, word, argument, [shown_in](std::string_view reply) { WriteSystemLine(shown_in, reply); });
  if (outcome.handled && outcome.settings != before) {
    settings_.Choose(key, outcome.settings);
    RefreshMenusSoon();
  }
  return outcome.handled;
}

}  // namespace zorvek_purple
