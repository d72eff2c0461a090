// The settings file zorvek.conf, read and written with irssi's config API.
#include "settings_storage.h"

#include "ascii.h"
#include "irssi_api.h"
#include "storage_keys.h"

namespace zorvek_irssi {

namespace {

constexpr const char* kSection = "conversations";

// The bytes irssi's config syntax takes in a key as they are (it quotes a
// key with any but letters, digits and '_'); never a quote or a backslash,
// which it would have to escape, nor a byte outside ASCII.
bool TakenInKey(unsigned char c) {
  return zorvek_ascii::IsAlphanumeric(static_cast<char>(c)) ||
         std::string_view("_.-#&+!~").find(c) != std::string_view::npos;
}

}  // namespace

ConfigFileStorage::ConfigFileStorage(const std::filesystem::path& file) {
  config_ = config_open(file.c_str(), 0600);
  if (config_ != nullptr) config_parse(config_);
}

ConfigFileStorage::~ConfigFileStorage() {
  if (config_ != nullptr) config_close(config_);
}

std::string ConfigFileStorage::StoredKey(std::string_view key) {
  return zorvek_bridge::FittedKey(key, kMaxKey, TakenInKey);
}

std::string ConfigFileStorage::Read(std::string_view key) {
  if (config_ == nullptr) return "";
  CONFIG_NODE* section = config_node_traverse(config_, kSection, FALSE);
  if (section == nullptr) return "";
  const char* value = config_node_get_str(section, StoredKey(key).c_str(), nullptr);
  return value != nullptr ? value : "";
}

void ConfigFileStorage::Write(std::string_view key, std::string_view value) {
  if (config_ == nullptr) return;
  CONFIG_NODE* section = config_node_traverse(config_, kSection, TRUE);
  const std::string stored = StoredKey(key);
  const std::string text(value);
  // An empty value removes the key.
  config_node_set_str(config_, section, stored.c_str(), text.empty() ? nullptr : text.c_str());
  config_write(config_, nullptr, 0600);
}

}  // namespace zorvek_irssi
