// What the ZNC module keeps for one network: the module's argument, its
// targets' settings in its own store, and a bridge on the process's one
// copy of user_zorvek.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bridge.h"
#include "module_search.h"
#include "nv_storage.h"

class CModule;

namespace zorvek_znc {

struct NetworkContext {
  // `argument`: the module's argument, a path to user_zorvek.so or empty;
  // used only while the network's owner is a ZNC admin.
  NetworkContext(CModule& module, std::string_view argument);
  NetworkContext(const NetworkContext&) = delete;
  NetworkContext& operator=(const NetworkContext&) = delete;

  // The argument when it counts: its owner is an admin; else empty.
  std::string AdminArgument() const;
  // Whether a file was named that is not used: its owner is no admin.
  bool ArgumentRefused() const;
  // What loading the module, with the argument it was given, tells its
  // owner; empty when there is nothing to tell.
  std::string LoadMessage() const;

  // Where user_zorvek is loaded from, or what is wrong: for an admin every
  // place and path; for anyone else the problem in a few words, naming no
  // place of the server's.
  std::string ModuleStatus();

  CModule& module;
  const std::string argument;
  std::shared_ptr<zorvek_bridge::ModuleOnDemand> loaded;
  NvStorage storage;
  zorvek_bridge::Bridge bridge;
};

}  // namespace zorvek_znc
