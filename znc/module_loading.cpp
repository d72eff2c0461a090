#include "module_loading.h"

#include <znc/Modules.h>

#include <string>

namespace zorvek_znc {

namespace {

const std::vector<std::filesystem::path>* current_places = nullptr;

}  // namespace

std::vector<std::filesystem::path> ModulePlaces(const CModule& module) {
  const std::string argument = module.GetArgs().Trim_n();
#if defined(ZORVEK_ZNC_INSTALLED_MODULE)
  constexpr std::string_view kInstalled = ZORVEK_ZNC_INSTALLED_MODULE;
#else
  constexpr std::string_view kInstalled;
#endif
  return zorvek_bridge::ModulePlaces(argument, std::string(module.GetModPath()), kInstalled,
                                     {std::filesystem::path(std::string(module.GetModDataDir()))});
}

std::shared_ptr<zorvek_bridge::ModuleOnDemand> SharedModule() {
  static std::weak_ptr<zorvek_bridge::ModuleOnDemand> shared;
  std::shared_ptr<zorvek_bridge::ModuleOnDemand> module = shared.lock();
  if (module == nullptr) {
    module = std::make_shared<zorvek_bridge::ModuleOnDemand>(
        [] { return current_places != nullptr ? *current_places : std::vector<std::filesystem::path>(); });
    shared = module;
  }
  return module;
}

LookingIn::LookingIn(const std::vector<std::filesystem::path>& places) : previous_(current_places) {
  current_places = &places;
}

LookingIn::~LookingIn() { current_places = previous_; }

}  // namespace zorvek_znc
