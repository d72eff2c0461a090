// Where the bridge looks for the module, in order.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace zorvek_purple {

// The file named by the user's preference, when set; then the module in a
// folder of its own beside the plug-in ("user_zorvek/", where libpurple does
// not probe it as a plug-in); then the module beside the plug-in (a build
// tree); then `installed` (relative to the plug-in's folder, where
// installation puts it, so that a moved prefix works), when not empty.
std::vector<std::filesystem::path> ModulePlaces(std::string_view preference, const std::filesystem::path& plugin_file,
                                                std::string_view installed);

}  // namespace zorvek_purple
