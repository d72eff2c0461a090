// What the ZNC module keeps for one network: where it looks for user_zorvek,
// its targets' settings in its own store, and a bridge on the process's one
// copy of the module.
#pragma once

#include <filesystem>
#include <vector>

#include "bridge.h"
#include "nv_storage.h"

class CModule;

namespace zorvek_znc {

struct NetworkContext {
  explicit NetworkContext(CModule& module);
  NetworkContext(const NetworkContext&) = delete;
  NetworkContext& operator=(const NetworkContext&) = delete;

  CModule& module;
  std::vector<std::filesystem::path> places;
  NvStorage storage;
  zorvek_bridge::Bridge bridge;
};

}  // namespace zorvek_znc
