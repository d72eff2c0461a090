/*
 * Lists the files where the module may lie, starts a session from the first that loads, and holds
 * it for later calls. ModuleOnDemand::Get asks places_ for a fresh list at each attempt and passes
 * it to StartFirst, which leaves either a session and its path or a one-line account of the
 * failures.
 */
#include "module_search.h"

#include <algorithm>

namespace zorvek_bridge {

std::vector<std::filesystem::path> ModulePlaces(std::string_view user_path, const std::filesystem::path& plugin_file,
                                                std::string_view installed,
                                                const std::vector<std::filesystem::path>& own_folders,
                                                const std::vector<std::filesystem::path>& system_folders) {
  // Used as given: no file name is appended.
  if (!user_path.empty()) return {std::filesystem::path(user_path)};
  const std::filesystem::path folder = plugin_file.parent_path();
  std::vector<std::filesystem::path> candidates;
  for (const std::filesystem::path& own : own_folders) candidates.push_back(own / zorvek_host::ModuleFileName());
  candidates.push_back(folder / "user_zorvek" / zorvek_host::ModuleFileName());
  candidates.push_back(folder / zorvek_host::ModuleFileName());
  // Normalizing works on the text alone, without the disk: "/a/plugins" with "../lib/m.so" becomes
  // "/a/lib/m.so".
  if (!installed.empty()) candidates.push_back((folder / installed).lexically_normal());
  for (const std::filesystem::path& system : system_folders)
    candidates.push_back(system / zorvek_host::ModuleFileName());
  std::vector<std::filesystem::path> places;
  for (const std::filesystem::path& place : candidates) {
    // Paths are compared as written, and the first occurrence keeps its rank.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

std::unique_ptr<ModuleSession> StartFirst(const std::vector<std::filesystem::path>& places, std::string& problem,
                                          std::filesystem::path* loaded_from) {
  problem = "user_zorvek is not loaded; looked in, in order:";
  if (places.empty()) problem += " nowhere";
  int number = 0;
  for (const std::filesystem::path& place : places) {
    std::string error;
    std::unique_ptr<ModuleSession> session = ModuleSession::Start(place, error);
    if (session != nullptr) {
      problem.clear();
      if (loaded_from != nullptr) *loaded_from = place;
      return session;
    }
    problem.append(" ").append(std::to_string(++number)).append(") ").append(error).append(";");
  }
  // Two failures read "1) ...; 2) ...." in the end; with no places the line stops at "nowhere".
  if (problem.ends_with(';')) problem.back() = '.';
  return nullptr;
}

ModuleSession* ModuleOnDemand::Get() {
  // A held session is returned without consulting places_, so a changed path needs Reset() first.
  if (session_ == nullptr) session_ = StartFirst(places_(), problem_, &loaded_from_);
  // Set after a failure too, so Peek() does not search again.
  tried_ = true;
  return session_.get();
}

void ModuleOnDemand::Reset() {
  // Destroys the session, so pointers from earlier Get() calls become invalid.
  session_.reset();
  loaded_from_.clear();
  problem_.clear();
  tried_ = false;
}

}  // namespace zorvek_bridge
