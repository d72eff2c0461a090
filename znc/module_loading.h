// Where the ZNC module looks for user_zorvek, and the copies of it that the
// networks of the process share.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "module_search.h"

class CModule;

namespace zorvek_znc {

// Where one network's instance looks for user_zorvek, in order: the file
// `argument` names (LoadModule = zorvek /path/user_zorvek.so; a relative
// path from ZNC's data folder) and nothing else; otherwise the module's data folder (modules/zorvek/, never the
// modules folder itself, whose every *.so ZNC takes for a module of its own),
// then the places beside the ZNC module and the installed one.
std::vector<std::filesystem::path> ModulePlaces(const CModule& module, std::string_view argument);

// The module for a network that looks in `places`, shared with every other
// network whose places lead to the same file. The OS loads a library once
// per process and its Initialize replaces the host object, so two sessions
// on one file would take each other's replies and settings.
std::shared_ptr<zorvek_bridge::ModuleOnDemand> SharedModule(const std::vector<std::filesystem::path>& places);

}  // namespace zorvek_znc
