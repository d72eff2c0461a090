/*
 * Ties one network's argument, stored settings and bridge together, and words what its owner is
 * told about loading user_zorvek. Whether the argument counts is asked of MayNameModuleFile at
 * each call, so the places looked in follow the owner's present admin status. The loader object is
 * shared with the bridge, which lets ModuleStatus start a try through the bridge and then read the
 * outcome from loaded.
 */
#include "network_context.h"

#include <znc/Modules.h>

#include "module_loading.h"

namespace zorvek_znc {

namespace {

// `admin_argument`: the file an admin named, or empty.
zorvek_bridge::ClientWords WordsFor(const CModule& module, bool admin, const std::string& admin_argument) {
  const std::string reload = "/znc reloadmod " + std::string(module.GetModName());
  std::string fix;
  if (!admin) {
    fix = "ask the admin of this ZNC to install user_zorvek.so in the data folder of the module " +
          std::string(module.GetModName());
  } else if (admin_argument.empty()) {
    fix = "put user_zorvek.so in " + std::string(module.GetModDataDir()) +
          " or name the file as the module's argument (" + reload + " /path/to/user_zorvek.so)";
  } else {
    fix = "put user_zorvek.so where the module's argument, " + admin_argument + ", leads, or name another (" + reload +
          " /path/to/user_zorvek.so; " + reload + " alone looks in " + std::string(module.GetModDataDir()) + " first)";
  }
  const std::string clear = "clear the target's settings with /msg " + std::string(module.GetModNick()) +
                            " clear TARGET, or on the module's web page";
  // Filled by position, so the order must match ClientWords; the same clear hint serves as its
  // second and third entries.
  return {fix, clear, clear, "/msg " + std::string(module.GetModNick()) + " show"};
}

}  // namespace

// Members are set up in the order the struct declares them: AdminArgument() reads module and
// argument, and the bridge takes storage and loaded, so those must stay declared first. The
// callback keeps this, which ties it to the object's address.
NetworkContext::NetworkContext(CModule& module, std::string_view argument)
    : module(module),
      argument(argument),
      loaded(std::make_shared<zorvek_bridge::ModuleOnDemand>(
          [this] { return ModulePlaces(this->module, AdminArgument()); })),
      storage(module),
      bridge(storage, loaded, WordsFor(module, MayNameModuleFile(module), AdminArgument())) {}

std::string NetworkContext::AdminArgument() const { return MayNameModuleFile(module) ? argument : std::string(); }

bool NetworkContext::ArgumentRefused() const { return !argument.empty() && !MayNameModuleFile(module); }

std::string NetworkContext::LoadMessage() const {
  if (ArgumentRefused()) {
    return "Only a ZNC admin may name a file for this module to load: the argument is not used, and "
           "user_zorvek is looked for in the module's own places alone.";
  }
  // Past the check above, an argument that is not empty is an admin's.
  return argument.empty() ? std::string() : ArgumentNote(argument);
}

std::string NetworkContext::ModuleStatus() {
  if (MayNameModuleFile(module)) return bridge.ModuleStatus();
  // Tried here if never tried; every place and path it names is left out.
  bridge.ModuleStatus();
  std::string status;
  if (ArgumentRefused()) status = LoadMessage() + " ";
  if (loaded->LastKnown() != zorvek_bridge::ModuleOnDemand::Known::kCannotRun) {
    return status + "user_zorvek is loaded from the module's own places.";
  }
  return status + "Zorvek cannot run (" + loaded->Reason() + "). To fix it, " + WordsFor(module, false, {}).fix_module +
         "; or, to send as typed or show what you receive as it came, " + WordsFor(module, false, {}).send_as_typed +
         ".";
}

}  // namespace zorvek_znc
