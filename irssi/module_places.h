// Where the irssi module looks for user_zorvek.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace zorvek_irssi {

// This module's own file, as the loader opened it.
std::filesystem::path ModuleFile();

// The places of zorvek_bridge::ModulePlaces(): the file `user_path` names
// ("~/" for the home folder), when set, alone; else the folder user_zorvek in irssi's own modules folder
// (a one-user install), the places beside `module_file`, the module where
// installation puts it (found from this module's folder, so that a moved
// prefix works), then the module of a system install.
std::vector<std::filesystem::path> ModulePlaces(std::string_view user_path, const std::filesystem::path& module_file);

}  // namespace zorvek_irssi
