/*
 * Builds the module's search list by adding WeeChat's data folder and two folders fixed at build
 * time to what the bridge core looks through.
 */
#include "module_places.h"

#include <cstdlib>
#include <string>

#include "module_search.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

std::filesystem::path DataFolder() {
  char* answer = weechat_info_get("weechat_data_dir", "");
  std::filesystem::path folder = answer != nullptr ? answer : "";
  // The path holds its own copy by now, so the answer can be freed; freeing null does nothing.
  std::free(answer);
  return folder;
}

}  // namespace

std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& user_path,
                                                const std::filesystem::path& plugin_file) {
  std::vector<std::filesystem::path> own;
  // With an empty data folder the join would give the relative path "zorvek", which depends on the
  // working directory.
  if (const std::filesystem::path data = DataFolder(); !data.empty()) own.push_back(data / "zorvek");
  return zorvek_bridge::ModulePlaces(user_path.string(), plugin_file, ZORVEK_WEECHAT_INSTALLED_MODULE, own,
                                     {ZORVEK_WEECHAT_PREFIX_MODULE_DIR, ZORVEK_WEECHAT_PACKAGE_MODULE_DIR});
}

}  // namespace zorvek_weechat
