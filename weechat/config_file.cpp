#include "config_file.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ascii.h"
#include "buffers.h"
#include "storage_keys.h"
#include "translation_settings.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// The file's and the section's names make up the "zorvek.buffer." that kBufferOption and
// WithBufferOption() spell out; they must change together.
constexpr const char* kConfigName = "zorvek";
constexpr const char* kBufferSection = "buffer";
constexpr std::string_view kOldSettings = "plugins.var.zorvek.settings.";
constexpr std::string_view kOldModulePath = "plugins.var.zorvek.module_path";

constexpr const char* kSettingsDescription =
    "translation in this IRC query or channel: \"in:N out:N\", for the messages received (in) and sent (out); N is 0 "
    "(none: as received, as typed), 1 (to English) or 2 (to Zorvek); add \" original:1\" to show each translated "
    "message's original after it; /zorvek_in and /zorvek_out set it too";

// The longest option name a conversation's settings are kept under. WeeChat
// reads its files a line at a time into 16 KB: the rest of a longer line is
// read as an option of its own. 1 KB keeps every line well inside that.
constexpr std::size_t kMostNameBytes = 1024;

// The bytes an option name keeps as they are in zorvek.conf, as WeeChat
// writes and reads it ("NAME = VALUE"): a name is read up to its first " =",
// spaces at its ends dropped, and ends at a line break.
bool TakenInName(unsigned char c) { return c != ' ' && c != '\r' && c != '\n' && c != '\0'; }
// The same, for a name that is no UTF-8: WeeChat reads it as text of the
// terminal's charset, so only ASCII is sure to come back as it was.
bool TakenInNameOfNoUtf8(unsigned char c) { return c < 0x80 && TakenInName(c); }

// Write() compares texts with this one, so a value must be written as EncodeSettings() writes it
// to count as the defaults.
std::string DefaultSettings() { return zorvek_bridge::EncodeSettings(zorvek_bridge::Settings{}); }

std::string OptionName(t_config_option* option) {
  // The name within the section, such as "irc.server.nick" without "zorvek.buffer.", which is the
  // conversation's key.
  const char* name = weechat_config_option_get_string(option, "name");
  return name != nullptr ? name : "";
}

}  // namespace

ConfigFile::ConfigFile() {
  // The object's address goes to the callbacks, so it must stay where it is; the class cannot be
  // copied.
  file_ = weechat_config_new(kConfigName, Reload, this, nullptr);
  if (file_ == nullptr) return;
  t_config_section* look =
      weechat_config_new_section(file_, "file", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (look != nullptr) {
    module_path_ = weechat_config_new_option(
        file_, look, "module_path", "string",
        "path of the module user_zorvek.so (\"~\" and \"${...}\" are expanded); empty: looked for in "
        "${weechat_data_dir}/zorvek, beside the plug-in, then where it installs; a change loads it at once",
        nullptr, 0, 0, "", "", 0, nullptr, nullptr, nullptr, ModulePathOptionChanged, this, nullptr, nullptr, nullptr,
        nullptr);
  }
  // As logger keeps its levels: one option per buffer, created on demand.
  buffers_ =
      weechat_config_new_section(file_, kBufferSection, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, CreateOption, this, nullptr, DeleteOption, this, nullptr);
  // Reading comes last: each line of the buffer section goes to CreateOption(), which needs file_
  // and buffers_. The two std::function members are still empty here, so reading tells nobody of a
  // change.
  weechat_config_read(file_);
}

ConfigFile::~ConfigFile() {
  // Freeing the file frees its sections and options too, so they are not freed one by one.
  if (file_ != nullptr) weechat_config_free(file_);
}

std::filesystem::path ConfigFile::ModulePath() const {
  const char* value = module_path_ != nullptr ? weechat_config_string(module_path_) : nullptr;
  if (value == nullptr || value[0] == '\0') return {};
  char* expanded = weechat_string_eval_path_home(value, nullptr, nullptr, nullptr);
  // If the expansion fails, the path is used as written.
  if (expanded == nullptr) return value;
  std::filesystem::path path(expanded);
  std::free(expanded);
  return path;
}

void ConfigFile::MoveOldOptions() {
  t_infolist* options = weechat_infolist_get("option", nullptr, "plugins.var.zorvek.*");
  if (options == nullptr) return;
  // Names and values are copied first, as the infolist's strings go when it is freed, and the loop
  // below then changes the options it listed.
  std::vector<std::pair<std::string, std::string>> old;  // full name, value
  while (weechat_infolist_next(options)) {
    const char* name = weechat_infolist_string(options, "full_name");
    const char* value = weechat_infolist_string(options, "value");
    if (name != nullptr) old.emplace_back(name, value != nullptr ? value : "");
  }
  weechat_infolist_free(options);
  int moved = 0;
  for (const auto& [name, value] : old) {
    const std::string_view full(name);
    if (full.starts_with(kOldSettings)) {
      const std::string key = zorvek_ascii::ToLower(full.substr(kOldSettings.size()));
      const std::optional<zorvek_bridge::Settings> settings = zorvek_bridge::DecodeSettings(value);
      // A setting already in the new file wins over the old one. The old option is unset below in
      // either case, but only values taken over are counted.
      if (settings && Read(key).empty()) {
        Write(key, zorvek_bridge::EncodeSettings(*settings));
        ++moved;
      }
    } else if (full == kOldModulePath && !value.empty() && module_path_ != nullptr &&
               weechat_config_string(module_path_)[0] == '\0') {
      weechat_config_option_set(module_path_, value.c_str(), 1);
      ++moved;
    } else if (full != kOldModulePath) {
      continue;  // not one of ours: left alone
    }
    // WeeChat wants the name without its prefix: "plugins.var.zorvek.module_path" is passed as
    // "module_path".
    weechat_config_unset_plugin(name.c_str() + std::string_view("plugins.var.zorvek.").size());
  }
  if (t_config_option* description = weechat_config_get("plugins.desc.zorvek.module_path")) {
    weechat_config_option_unset(description);
  }
  // Without a value taken over, the file is not written and nothing is printed.
  if (moved == 0) return;
  Write();
  PrintLine(nullptr, std::to_string(moved) + (moved == 1 ? " value" : " values") +
                         " moved from plugins.var.zorvek to zorvek.conf (/fset zorvek shows them)");
}

void ConfigFile::Write() {
  if (file_ != nullptr) weechat_config_write(file_);
}

std::string ConfigFile::OptionNameOf(std::string_view key) {
  const std::string whole(key);
  const bool utf8 = weechat_utf8_is_valid(whole.c_str(), static_cast<int>(whole.size()), nullptr) != 0;
  return zorvek_bridge::FittedKey(key, kMostNameBytes, utf8 ? TakenInName : TakenInNameOfNoUtf8);
}

void ConfigFile::NoteFitted(const std::string& name, std::string_view key) {
  // Only names of options there are: a server sending names without end
  // makes this grow no further than the file does.
  if (name != key) fitted_.insert_or_assign(name, std::string(key));
}

std::string ConfigFile::Read(std::string_view key) {
  if (buffers_ == nullptr || key == zorvek_bridge::kDefaultsKey) return {};
  const std::string name = OptionNameOf(key);
  t_config_option* option = weechat_config_search_option(file_, buffers_, name.c_str());
  if (option != nullptr) NoteFitted(name, key);
  const char* value = option != nullptr ? weechat_config_string(option) : nullptr;
  return value != nullptr ? value : "";
}

void ConfigFile::Write(std::string_view key, std::string_view value) {
  if (applying_ || buffers_ == nullptr || key == zorvek_bridge::kDefaultsKey) return;
  const std::string name = OptionNameOf(key);
  const std::string text(value);
  t_config_option* option = weechat_config_search_option(file_, buffers_, name.c_str());
  if (text.empty()) {
    if (option != nullptr) {
      keys_.erase(name);
      fitted_.erase(name);
      weechat_config_option_free(option);
    }
    return;
  }
  NoteFitted(name, key);
  if (option != nullptr) {
    weechat_config_option_set(option, text.c_str(), 1);
  } else {
    NewSettingsOption(name, text.c_str());
  }
}

t_config_option* ConfigFile::NewSettingsOption(const std::string& key, const char* value) {
  t_config_option* option = weechat_config_new_option(
      file_, buffers_, key.c_str(), "string", kSettingsDescription, nullptr, 0, 0, DefaultSettings().c_str(), value, 0,
      CheckSettings, nullptr, nullptr, SettingsOptionChanged, this, nullptr, nullptr, nullptr, nullptr);
  // Recorded only once the option exists, to keep keys_ in step with the section.
  if (option != nullptr) keys_.insert(key);
  return option;
}

void ConfigFile::Apply(const std::string& name, const char* value) {
  if (!settings_changed) return;
  std::optional<zorvek_bridge::Settings> settings;
  if (value != nullptr) {
    settings = zorvek_bridge::DecodeSettings(value);
    if (!settings) return;
  }
  // A fitted name stands for the conversation it was given out for; one not
  // given out since the plug-in loaded is of no conversation the bridge has
  // looked at, which reads the file when it does.
  std::string key = name;
  if (name.size() >= kMostNameBytes) {
    const auto fitted = fitted_.find(name);
    if (fitted == fitted_.end()) return;
    key = fitted->second;
  }
  applying_ = true;
  settings_changed(key, settings);
  applying_ = false;
}

int ConfigFile::Reload(const void* pointer, void*, t_config_file* file) {
  auto& config = *static_cast<ConfigFile*>(const_cast<void*>(pointer));
  // Every buffer's settings go back to the defaults, then the file's are read.
  const std::set<std::string, std::less<>> keys = std::move(config.keys_);
  config.keys_.clear();
  weechat_config_section_free_options(config.buffers_);
  for (const std::string& key : keys) config.Apply(key, nullptr);
  return weechat_config_reload(file);
}

int ConfigFile::CreateOption(const void* pointer, void*, t_config_file*, t_config_section*, const char* name,
                             const char* value) {
  auto& config = *static_cast<ConfigFile*>(const_cast<void*>(pointer));
  // Checked before anything is touched, so a bad value leaves an existing option as it was.
  if (name == nullptr || value == nullptr || !zorvek_bridge::DecodeSettings(value)) {
    return WEECHAT_CONFIG_OPTION_SET_ERROR;
  }
  // IRC compares names without case: one option per conversation.
  const std::string key = zorvek_ascii::ToLower(name);
  // "irc.SERVER.Nick" finds the option "irc.server.nick". Setting it runs the change callback,
  // which tells the bridge; a new option runs none, hence the Apply() call further down.
  if (t_config_option* option = weechat_config_search_option(config.file_, config.buffers_, key.c_str())) {
    return weechat_config_option_set(option, value, 1);
  }
  if (config.NewSettingsOption(key, value) == nullptr) return WEECHAT_CONFIG_OPTION_SET_ERROR;
  config.Apply(key, value);
  return WEECHAT_CONFIG_OPTION_SET_OK_CHANGED;
}

int ConfigFile::DeleteOption(const void* pointer, void*, t_config_file*, t_config_section*, t_config_option* option) {
  auto& config = *static_cast<ConfigFile*>(const_cast<void*>(pointer));
  const std::string key = OptionName(option);
  config.keys_.erase(key);
  weechat_config_option_free(option);
  config.Apply(key, nullptr);
  return WEECHAT_CONFIG_OPTION_UNSET_OK_REMOVED;
}

int ConfigFile::CheckSettings(const void*, void*, t_config_option*, const char* value) {
  // With 0 WeeChat refuses the value and keeps the old one.
  return value != nullptr && zorvek_bridge::DecodeSettings(value) ? 1 : 0;
}

void ConfigFile::SettingsOptionChanged(const void* pointer, void*, t_config_option* option) {
  auto& config = *static_cast<ConfigFile*>(const_cast<void*>(pointer));
  config.Apply(OptionName(option), weechat_config_string(option));
}

void ConfigFile::ModulePathOptionChanged(const void* pointer, void*, t_config_option*) {
  const auto& config = *static_cast<const ConfigFile*>(pointer);
  // Still empty while the constructor reads the file, so the path read then starts no load.
  if (config.module_path_changed) config.module_path_changed();
}

}  // namespace zorvek_weechat
