// What the ZNC module keeps for one network: where it looks for user_zorvek,
// its targets' settings in its own store, and a bridge on the process's one
// copy of the module.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "bridge.h"
#include "nv_storage.h"

class CModule;

namespace zorvek_znc {

struct NetworkContext {
  // `argument`: the module's argument, a path to user_zorvek.so or empty.
  NetworkContext(CModule& module, std::string_view argument);
  NetworkContext(const NetworkContext&) = delete;
  NetworkContext& operator=(const NetworkContext&) = delete;

  CModule& module;
  std::vector<std::filesystem::path> places;
  NvStorage storage;
  zorvek_bridge::Bridge bridge;
};

}  // namespace zorvek_znc
