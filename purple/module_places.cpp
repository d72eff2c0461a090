/*
 * Lists the places to try in order without touching the disk, so a listed place may hold no file.
 */
#include "module_places.h"

#include <algorithm>

#include "module_loader.h"

namespace zorvek_purple {

std::vector<std::filesystem::path> ModulePlaces(std::string_view preference, const std::filesystem::path& plugin_file,
                                                std::string_view installed) {
  std::vector<std::filesystem::path> places;
  if (!preference.empty()) places.emplace_back(preference);
  const std::filesystem::path folder = plugin_file.parent_path();
  const std::filesystem::path candidates[] = {
      folder / "user_zorvek" / zorvek_host::ModuleFileName(),
      folder / zorvek_host::ModuleFileName(),
      installed.empty() ? std::filesystem::path() : (folder / installed).lexically_normal(),
  };
  for (const std::filesystem::path& place : candidates) {
    // Paths are compared as written: a preference that spells out one of the candidates keeps its
    // first place and is not listed twice.
    if (!place.empty() && std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

}  // namespace zorvek_purple
