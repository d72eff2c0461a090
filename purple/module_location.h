// Which module file the bridge loads.
#pragma once

#include <filesystem>
#include <string_view>

namespace zorvek_purple {

// The file named by the user's preference when it is set; else the module
// beside the bridge's own file; else the module where installation puts it,
// found from the bridge's folder, so that a moved installation still works.
std::filesystem::path ChooseModulePath(std::string_view preference, const std::filesystem::path& bridge_file);

}  // namespace zorvek_purple
