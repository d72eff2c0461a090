#include "network_context.h"

#include <znc/Modules.h>

#include <string>

#include "module_loading.h"

namespace zorvek_znc {

namespace {

zorvek_bridge::ClientWords WordsFor(const CModule& module) {
  const std::string data_folder = module.GetModDataDir();
  return {
      "put user_zorvek.so in " + data_folder + " or name the file as the module's argument (/znc reloadmod " +
          std::string(module.GetModName()) + " /path/to/user_zorvek.so)",
      "clear the target's settings with /msg " + std::string(module.GetModNick()) +
          " clear TARGET, or on the module's web page",
      "clear the target's settings with /msg " + std::string(module.GetModNick()) +
          " clear TARGET, or on the module's web page",
  };
}

}  // namespace

NetworkContext::NetworkContext(CModule& module, std::string_view argument)
    : module(module),
      places(ModulePlaces(module, argument)),
      storage(module),
      bridge(storage, SharedModule(places), WordsFor(module)) {}

}  // namespace zorvek_znc
