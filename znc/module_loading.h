// Where the ZNC module looks for user_zorvek, and the one copy of it that
// every network of the process shares.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "module_search.h"

class CModule;

namespace zorvek_znc {

// Where one network's instance looks for user_zorvek, in order: the file its
// argument names (LoadModule = zorvek /path/user_zorvek.so) and nothing
// else; otherwise the module's data folder (modules/zorvek/, never the
// modules folder itself, whose every *.so ZNC takes for a module of its own),
// then the places beside the ZNC module and the installed one.
std::vector<std::filesystem::path> ModulePlaces(const CModule& module);

// The process's one copy of user_zorvek. The OS loads a library once per
// process, and its Initialize replaces the host object, so every network's
// bridge must drive the same session.
std::shared_ptr<zorvek_bridge::ModuleOnDemand> SharedModule();

// While it lives, a load of the shared module looks in `places`: those of
// the network whose event is being handled (ZNC runs one at a time).
class LookingIn {
 public:
  explicit LookingIn(const std::vector<std::filesystem::path>& places);
  LookingIn(const LookingIn&) = delete;
  LookingIn& operator=(const LookingIn&) = delete;
  ~LookingIn();

 private:
  const std::vector<std::filesystem::path>* previous_;
};

}  // namespace zorvek_znc
