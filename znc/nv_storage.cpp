/*
 * Passes reads and writes straight to ZNC's store, and lists the targets by recovering their names
 * from the stored keys.
 */
#include "nv_storage.h"

#include <znc/Modules.h>

#include "target_names.h"

namespace zorvek_znc {

std::string NvStorage::Read(std::string_view key) { return module_.GetNV(CString(std::string(key))); }

void NvStorage::Write(std::string_view key, std::string_view value) {
  module_.SetNV(CString(std::string(key)), CString(std::string(value)));
}

std::vector<std::string> NvStorage::Targets() const {
  std::vector<std::string> targets;
  for (auto entry = module_.BeginNV(); entry != module_.EndNV(); ++entry) {
    // Keys that TargetOfKey() does not recognise, such as those of other settings, are skipped.
    if (std::optional<std::string> target = TargetOfKey(entry->first)) targets.push_back(std::move(*target));
  }
  return targets;
}

}  // namespace zorvek_znc
