// Where the plug-in looks for the module, and the plug-in's own file.
#pragma once

#include <filesystem>
#include <vector>

namespace zorvek_hexchat {

// The file this plug-in was loaded from, as the system's loader has it.
std::filesystem::path PluginFile();

// In order: the path in the preference "module_path", the only place when
// set; else addons/user_zorvek/ in HexChat's config folder (HexChat takes
// every library in addons/ itself for a plug-in), then beside the plug-in,
// then where the installed packages put the module.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& plugin_file);

}  // namespace zorvek_hexchat
