// This module's file, and the places user_zorvek is looked for from it.
#include "module_places.h"

#include <dlfcn.h>

#include <string>

#include "irssi_api.h"
#include "module_search.h"

namespace zorvek_irssi {

namespace {

// A function of this module's own, by which the loader finds its file.
void Anchor() {}

}  // namespace

std::filesystem::path ModuleFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Anchor), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

std::vector<std::filesystem::path> ModulePlaces(std::string_view user_path, const std::filesystem::path& module_file) {
  std::vector<std::filesystem::path> own;
  if (const char* home = get_irssi_dir(); home != nullptr && home[0] != '\0') {
    own.push_back(std::filesystem::path(home) / "modules" / "user_zorvek");
  }
  // "~/" stands for the home folder, as in irssi's own paths.
  std::string path(user_path);
  if (!path.empty()) {
    char* converted = convert_home(path.c_str());
    path = converted;
    g_free(converted);
  }
  return zorvek_bridge::ModulePlaces(path, module_file, ZORVEK_IRSSI_INSTALLED_MODULE, own,
                                     {ZORVEK_IRSSI_PREFIX_MODULE_DIR, ZORVEK_IRSSI_PACKAGE_MODULE_DIR});
}

}  // namespace zorvek_irssi
