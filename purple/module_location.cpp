/*
 * Picks one path for the module: a set preference is returned without looking whether the file
 * exists.
 */
#include "module_location.h"

#include <system_error>

#include "module_loader.h"

namespace zorvek_purple {

std::filesystem::path ChooseModulePath(std::string_view preference, const std::filesystem::path& bridge_file) {
  if (!preference.empty()) return std::filesystem::path(preference);
  const std::filesystem::path folder = bridge_file.parent_path();
  const std::filesystem::path beside = folder / zorvek_host::ModuleFileName();
#if defined(ZORVEK_PURPLE_INSTALLED_MODULE)
  std::error_code status;
  // With an error code this does not throw: a place that cannot be examined counts as having no
  // file.
  if (!std::filesystem::exists(beside, status)) {
    return (folder / ZORVEK_PURPLE_INSTALLED_MODULE).lexically_normal();
  }
#endif
  return beside;
}

}  // namespace zorvek_purple
