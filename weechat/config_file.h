// zorvek.conf, the plug-in's configuration file: the module's path
// (zorvek.file.module_path) and the settings of each query and channel
// (zorvek.buffer.irc.SERVER.NAME = "in:1 out:2"). /set, /fset, /unset,
// /reload zorvek and an edited file take effect at once; /save and /quit
// write it. A conversation whose name the file cannot hold as an option's
// name (too long, or with a byte the file reads otherwise) is kept under a
// name fitted to it (zorvek_bridge::FittedKey).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "conversation_settings.h"

struct t_config_file;
struct t_config_option;
struct t_config_section;

namespace zorvek_weechat {

inline constexpr const char* kModulePathOption = "zorvek.file.module_path";

class ConfigFile final : public zorvek_bridge::SettingsStorage {
 public:
  // Creates the file's sections and options and reads the file.
  ConfigFile();
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Called when the module's path changed, and when the settings of the
  // conversation `key` changed in the file (not by Write()): nothing when
  // its option was removed.
  std::function<void()> module_path_changed;
  std::function<void(std::string_view key, std::optional<zorvek_bridge::Settings> settings)> settings_changed;

  // The module's path, "~" and "${...}" expanded; empty for none.
  std::filesystem::path ModulePath() const;

  // Moves the values an earlier version kept as plug-in options
  // (plugins.var.zorvek.*) into this file, once; says so in the core buffer.
  void MoveOldOptions();

  // Writes the file, as /save does.
  void Write();

  // The settings stored for a conversation; an empty value removes its
  // option, so that the file holds only what was chosen.
  std::string Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;

  // The name of the option that holds the settings of the conversation `key`.
  std::string OptionNameOf(std::string_view key);

 private:
  static int Reload(const void* pointer, void*, t_config_file* file);
  static int CreateOption(const void* pointer, void*, t_config_file*, t_config_section*, const char* name,
                          const char* value);
  static int DeleteOption(const void* pointer, void*, t_config_file*, t_config_section*, t_config_option* option);
  static int CheckSettings(const void*, void*, t_config_option*, const char* value);
  static void SettingsOptionChanged(const void* pointer, void*, t_config_option* option);
  static void ModulePathOptionChanged(const void* pointer, void*, t_config_option*);

  t_config_option* NewSettingsOption(const std::string& key, const char* value);
  // Keeps which conversation the option `name`, fitted from `key`, is for.
  void NoteFitted(const std::string& name, std::string_view key);
  // Tells the bridge of a change made in the file to the option `name`
  // (null `value`: removed).
  void Apply(const std::string& name, const char* value);

  t_config_file* file_ = nullptr;
  t_config_section* buffers_ = nullptr;
  t_config_option* module_path_ = nullptr;
  std::set<std::string, std::less<>> keys_;  // the names of the options of conversations
  // The conversation of each fitted option name there is, for a change in the file.
  std::map<std::string, std::string, std::less<>> fitted_;
  bool applying_ = false;  // a change from the file is being told: Write() stores nothing
};

}  // namespace zorvek_weechat
