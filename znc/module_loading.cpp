#include "module_loading.h"

#include <znc/Modules.h>
#include <znc/znc.h>

#include <string>
#include <system_error>

namespace zorvek_znc {

namespace {

// What tells apart the modules of two lists of places: the file the first
// place that exists holds, or the whole list while none does.
std::string ModuleIdentity(const std::vector<std::filesystem::path>& places) {
  for (const std::filesystem::path& place : places) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(place, error);
    if (!error) return "file:" + file.string();
  }
  std::string identity = "places:";
  for (const std::filesystem::path& place : places) identity += place.string() + '\n';
  return identity;
}

struct SharedEntry {
  std::string identity;
  std::weak_ptr<zorvek_bridge::ModuleOnDemand> module;
};

// Whether `module` was loaded from the file `identity` names.
bool IsLoadedFrom(const zorvek_bridge::ModuleOnDemand& module, const std::string& identity) {
  if (module.LoadedFrom().empty()) return false;
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(module.LoadedFrom(), error);
  return !error && identity == "file:" + file.string();
}

}  // namespace

std::vector<std::filesystem::path> ModulePlaces(const CModule& module, std::string_view argument) {
  // A relative path is taken from ZNC's data folder, never from wherever ZNC
  // runs, nor from the system's library paths, where the OS loader would
  // look for a bare file name.
  std::string user_path(argument);
  if (!user_path.empty() && std::filesystem::path(user_path).is_relative()) {
    user_path = (std::filesystem::path(std::string(CZNC::Get().GetZNCPath())) / user_path).lexically_normal().string();
  }
#if defined(ZORVEK_ZNC_INSTALLED_MODULE)
  constexpr std::string_view kInstalled = ZORVEK_ZNC_INSTALLED_MODULE;
#else
  constexpr std::string_view kInstalled;
#endif
  return zorvek_bridge::ModulePlaces(user_path, std::string(module.GetModPath()), kInstalled,
                                     {std::filesystem::path(std::string(module.GetModDataDir()))});
}

std::shared_ptr<zorvek_bridge::ModuleOnDemand> SharedModule(const std::vector<std::filesystem::path>& places) {
  // ZNC runs one module call at a time, on one thread.
  static std::vector<SharedEntry> shared;
  std::erase_if(shared, [](const SharedEntry& entry) { return entry.module.expired(); });
  const std::string identity = ModuleIdentity(places);
  for (const SharedEntry& entry : shared) {
    std::shared_ptr<zorvek_bridge::ModuleOnDemand> module = entry.module.lock();
    if (entry.identity == identity || IsLoadedFrom(*module, identity)) return module;
  }
  auto module = std::make_shared<zorvek_bridge::ModuleOnDemand>([places] { return places; });
  shared.push_back({identity, module});
  return module;
}

}  // namespace zorvek_znc
