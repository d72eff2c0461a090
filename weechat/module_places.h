// Where the plug-in looks for the module.
#pragma once

#include <filesystem>
#include <vector>

namespace zorvek_weechat {

// The places of zorvek_bridge::ModulePlaces(): the file `user_path` names,
// when set, alone; else the folder "zorvek" in WeeChat's data folder (a
// one-user install, out of WeeChat's plug-in folder, where WeeChat would try
// the module as a plug-in), the places beside `plugin_file`, the module
// where installation puts it (found from the plug-in's folder, so that a
// moved prefix works), then the module of a system install.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& user_path,
                                                const std::filesystem::path& plugin_file);

}  // namespace zorvek_weechat
