/*
 * Keeps settings in the module's NV store under keys of bounded length. Write and Read share one
 * layout: a key stored unchanged has the bare settings as its value, a fitted one has the
 * settings, a tab and the whole key. Targets walks the store and relies on the same layout to get
 * the names back.
 */
#include "nv_storage.h"

#include <znc/Modules.h>

#include "storage_keys.h"
#include "target_names.h"

namespace zorvek_znc {

namespace {

constexpr char kKeySeparator = '\t';

std::string StoredKey(std::string_view key) { return zorvek_bridge::FittedKey(key, kNvKeyBytes); }

}  // namespace

std::string NvStorage::Read(std::string_view key) {
  const std::string stored_key = StoredKey(key);
  const std::string value = module_.GetNV(stored_key);
  if (stored_key == key) return value;
  // The key after the tab is compared in case two long keys share one fitted key; on a mismatch,
  // or with nothing stored, the answer is empty.
  const std::size_t separator = value.find(kKeySeparator);
  if (separator == std::string::npos || std::string_view(value).substr(separator + 1) != key) return {};
  return value.substr(0, separator);
}

void NvStorage::Write(std::string_view key, std::string_view value) {
  const std::string stored_key = StoredKey(key);
  if (value.empty()) {
    module_.DelNV(stored_key);
    return;
  }
  std::string stored(value);
  if (stored_key != key) {
    stored += kKeySeparator;
    stored += key;
  }
  module_.SetNV(stored_key, stored);
}

std::vector<std::string> NvStorage::Targets() const {
  std::vector<std::string> targets;
  for (auto entry = module_.BeginNV(); entry != module_.EndNV(); ++entry) {
    std::string_view key = entry->first;
    if (key.size() == kNvKeyBytes) {
      // A fitted key: the whole key is kept after the settings.
      const std::size_t separator = entry->second.find(kKeySeparator);
      if (separator == std::string::npos) continue;
      key = std::string_view(entry->second).substr(separator + 1);
    }
    if (std::optional<std::string> target = TargetOfKey(key)) targets.push_back(std::move(*target));
  }
  return targets;
}

}  // namespace zorvek_znc
