/*
 * Looks a conversation's settings up in memory first, then in storage, then falls back to the
 * defaults; changes go to both memory and storage.
 */
#include "conversation_settings.h"

namespace zorvek_bridge {

Settings ConversationSettings::SettingsOf(std::string_view key) {
  auto known = known_.find(key);
  if (known == known_.end()) {
    const std::optional<Settings> stored = DecodeSettings(storage_.Read(key));
    // Not kept in known_, so a later ChooseDefaults() still reaches this conversation.
    if (!stored) return Defaults();
    known = known_.emplace(std::string(key), *stored).first;
  }
  return known->second;
}

void ConversationSettings::Choose(std::string_view key, Settings settings) {
  known_.insert_or_assign(std::string(key), settings);
  storage_.Write(key, EncodeSettings(settings));
}

bool ConversationSettings::HasOwn(std::string_view key) {
  return known_.contains(key) || DecodeSettings(storage_.Read(key)).has_value();
}

void ConversationSettings::Forget(std::string_view key) {
  // Both copies must go: SettingsOf() would answer from one left in known_, or read a stored one
  // back.
  if (const auto known = known_.find(key); known != known_.end()) known_.erase(known);
  storage_.Write(key, {});
}

// Read anew each time; a value that doesn't decode counts as none chosen.
Settings ConversationSettings::Defaults() { return DecodeSettings(storage_.Read(kDefaultsKey)).value_or(Settings{}); }

void ConversationSettings::ChooseDefaults(Settings settings) { storage_.Write(kDefaultsKey, EncodeSettings(settings)); }

}  // namespace zorvek_bridge
