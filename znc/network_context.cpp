#include "network_context.h"

#include <znc/Modules.h>

#include <string>

#include "module_loading.h"

namespace zorvek_znc {

namespace {

// `argument_file`: the file the module's argument names, or empty.
zorvek_bridge::ClientWords WordsFor(const CModule& module, const std::string& argument_file) {
  const std::string reload = "/znc reloadmod " + std::string(module.GetModName());
  const std::string fix =
      argument_file.empty() ? "put user_zorvek.so in " + std::string(module.GetModDataDir()) +
                                  " or name the file as the module's argument (" + reload + " /path/to/user_zorvek.so)"
                            : "put user_zorvek.so at " + argument_file + ", the module's argument, or name another (" +
                                  reload + " /path/to/user_zorvek.so; " + reload + " alone looks in " +
                                  std::string(module.GetModDataDir()) + " first)";
  const std::string clear = "clear the target's settings with /msg " + std::string(module.GetModNick()) +
                            " clear TARGET, or on the module's web page";
  return {fix, clear, clear, "/msg " + std::string(module.GetModNick()) + " show"};
}

}  // namespace

NetworkContext::NetworkContext(CModule& module, std::string_view argument)
    : module(module),
      places(ModulePlaces(module, argument)),
      storage(module),
      bridge(storage, SharedModule(places),
             WordsFor(module, argument.empty() ? std::string() : places.front().string())) {}

}  // namespace zorvek_znc
