/*
 * Keeps each value in a plug-in option named "settings." plus its key, so "a" is stored as
 * "settings.a".
 */
#include "settings_storage.h"

#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

std::string OptionName(std::string_view key) {
  std::string name = "settings.";
  name += key;
  return name;
}

}  // namespace

std::string PluginOptionStorage::Read(std::string_view key) {
  const char* value = weechat_config_get_plugin(OptionName(key).c_str());
  // An option never set reads the same as an empty one.
  return value != nullptr ? value : "";
}

void PluginOptionStorage::Write(std::string_view key, std::string_view value) {
  // A string_view need not end in a null character, hence the copy.
  weechat_config_set_plugin(OptionName(key).c_str(), std::string(value).c_str());
}

}  // namespace zorvek_weechat
