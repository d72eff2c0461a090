/*
 * Decides which files user_zorvek may be loaded from. A path goes through FromDataFolder and then
 * ResolvedModuleFile, which yields a canonical regular file or nothing. ModulePlaces builds its
 * list from that answer, for the admin's argument alone or for the module's own places, and
 * ArgumentNote puts the same answer into words. No result is kept, so each call sees the disk as
 * it is then.
 */
#include "module_loading.h"

#include <znc/Modules.h>
#include <znc/User.h>
#include <znc/znc.h>

#include <system_error>

#include "module_search.h"

namespace zorvek_znc {

namespace {

std::filesystem::path FromDataFolder(std::string_view path) {
  std::filesystem::path file{std::string(path)};
  if (file.is_relative()) file = std::filesystem::path(std::string(CZNC::Get().GetZNCPath())) / file;
  // Normalizing is textual and needs no file on disk, so a missing path can still be shown:
  // "lib/../user_zorvek.so" becomes user_zorvek.so in the data folder.
  return file.lexically_normal();
}

}  // namespace

bool MayNameModuleFile(const CModule& module) {
  const CUser* user = module.GetUser();
  return user != nullptr && user->IsAdmin();
}

std::optional<std::filesystem::path> ResolvedModuleFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(FromDataFolder(path), error);
  if (error || !std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
  return file;
}

std::vector<std::filesystem::path> ModulePlaces(const CModule& module, std::string_view admin_argument) {
  if (!admin_argument.empty()) {
    if (std::optional<std::filesystem::path> file = ResolvedModuleFile(admin_argument)) return {*file};
    std::error_code error;
    const std::filesystem::path typed = FromDataFolder(admin_argument);
    // symlink_status looks at the link itself, so a dangling link counts as present and yields an
    // empty list, while a path with nothing there is handed back as typed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(typed, error))) return {typed};
    return {};
  }
#if defined(ZORVEK_ZNC_INSTALLED_MODULE)
  constexpr std::string_view kInstalled = ZORVEK_ZNC_INSTALLED_MODULE;
#else
  constexpr std::string_view kInstalled;
#endif
  std::vector<std::filesystem::path> places;
  for (const std::filesystem::path& place :
       zorvek_bridge::ModulePlaces({}, std::string(module.GetModPath()), kInstalled,
                                   {std::filesystem::path(std::string(module.GetModDataDir()))})) {
    std::error_code error;
    if (std::optional<std::filesystem::path> file = ResolvedModuleFile(place.string())) {
      places.push_back(*file);
    } else if (!std::filesystem::exists(std::filesystem::symlink_status(place, error))) {
      places.push_back(place);
    }
  }
  return places;
}

std::string ArgumentNote(std::string_view admin_argument) {
  if (const std::optional<std::filesystem::path> file = ResolvedModuleFile(admin_argument)) {
    return "The module's argument is the only place looked in: " + file->string() + ".";
  }
  return "The module's argument, " + FromDataFolder(admin_argument).string() +
         ", leads to no regular file: nothing is loaded until it does.";
}

}  // namespace zorvek_znc
