#include "preference_names.h"

#include "storage_keys.h"

namespace zorvek_hexchat {

namespace {

constexpr std::string_view kSettingsPrefix = "settings.";

// No space or control byte.
bool IsNameByte(unsigned char c) { return c > ' ' && c != 0x7F; }

// Upper case letters aside too in a key: keys are kept in lower case, and
// HexChat would read an upper case name's value for the lower case one.
bool TakenInName(unsigned char c) { return IsNameByte(c) && !(c >= 'A' && c <= 'Z'); }

// A byte that ends a line, or the C string HexChat is handed.
bool EndsValue(char c) { return c == '\n' || c == '\r' || c == '\0'; }

}  // namespace

std::string SettingPreferenceName(std::string_view key) {
  return std::string(kSettingsPrefix) +
         zorvek_bridge::FittedKey(key, kMostPreferenceNameBytes - kSettingsPrefix.size(), TakenInName);
}

std::optional<std::string> EarlierSettingPreferenceName(std::string_view key) {
  std::string earlier = std::string(kSettingsPrefix) + std::string(key);
  if (earlier.size() > kMostPreferenceNameBytes || earlier == SettingPreferenceName(key)) return std::nullopt;
  for (const char c : key) {
    if (EndsValue(c)) return std::nullopt;
  }
  return earlier;
}

bool FitsPreference(std::string_view name, std::string_view value) {
  if (name.empty() || name.size() > kMostPreferenceNameBytes) return false;
  for (const char c : name) {
    if (!IsNameByte(static_cast<unsigned char>(c))) return false;
  }
  for (const char c : value) {
    if (EndsValue(c)) return false;
  }
  if (!value.empty() && value.front() == ' ') return false;
  return name.size() + std::string_view(" = ").size() + value.size() <= kMostPreferenceLineBytes;
}

}  // namespace zorvek_hexchat
