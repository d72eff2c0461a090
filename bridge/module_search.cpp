/*
 * Works out the ordered places where the module may lie, loads the first that works, and keeps the
 * session for later calls. ModulePlaces only builds paths; StartFirst tries them through
 * ModuleSession::Share, gathering one error per place. ModuleOnDemand asks for the places afresh
 * at each try and stores the outcome, so its accessors describe the last try until Reset.
 */
#include "module_search.h"

#include <algorithm>
#include <system_error>

namespace zorvek_bridge {

std::vector<std::filesystem::path> ModulePlaces(std::string_view user_path, const std::filesystem::path& plugin_file,
                                                std::string_view installed,
                                                const std::vector<std::filesystem::path>& own_folders,
                                                const std::vector<std::filesystem::path>& system_folders) {
  // The user's path is taken as it stands, with no file name appended, so it has to name the
  // module file itself and not its folder.
  if (!user_path.empty()) return {std::filesystem::path(user_path)};
  const std::filesystem::path folder = plugin_file.parent_path();
  std::vector<std::filesystem::path> candidates;
  for (const std::filesystem::path& own : own_folders) candidates.push_back(own / zorvek_host::ModuleFileName());
  candidates.push_back(folder / "user_zorvek" / zorvek_host::ModuleFileName());
  candidates.push_back(folder / zorvek_host::ModuleFileName());
  // Normalizing is purely textual: folder /opt/a/lib with ../share/m gives /opt/a/share/m. Without
  // it the duplicate check below, which compares paths as written, would miss a place spelled with
  // "..".
  if (!installed.empty()) candidates.push_back((folder / installed).lexically_normal());
  for (const std::filesystem::path& system : system_folders)
    candidates.push_back(system / zorvek_host::ModuleFileName());
  std::vector<std::filesystem::path> places;
  for (const std::filesystem::path& place : candidates) {
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

std::shared_ptr<ModuleSession> StartFirst(const std::vector<std::filesystem::path>& places, std::string& problem,
                                          std::filesystem::path* loaded_from, std::string* reason) {
  problem = "user_zorvek is not loaded; looked in, in order:";
  if (places.empty()) problem += " nowhere";
  bool any_file = false;
  int number = 0;
  for (const std::filesystem::path& place : places) {
    std::string error;
    std::shared_ptr<ModuleSession> session = ModuleSession::Share(place, error);
    if (session != nullptr) {
      problem.clear();
      if (reason != nullptr) reason->clear();
      if (loaded_from != nullptr) *loaded_from = place;
      return session;
    }
    // The error_code overload does not throw; a place that cannot be examined counts as holding no
    // file.
    std::error_code ignored;
    any_file = any_file || std::filesystem::exists(place, ignored);
    problem.append(" ").append(std::to_string(++number)).append(") ").append(error).append(";");
  }
  if (problem.ends_with(';')) problem.back() = '.';
  if (reason != nullptr) *reason = any_file ? "the module file cannot be loaded" : "module not found";
  return nullptr;
}

ModuleSession* ModuleOnDemand::Get() {
  if (session_ == nullptr) session_ = StartFirst(places_(), problem_, &loaded_from_, &reason_);
  tried_ = true;
  last_known_ = session_ != nullptr ? Known::kRuns : Known::kCannotRun;
  return session_.get();
}

// Gives up only this holder's share, so the module shuts down here only if nobody else holds the
// session. Pointers from an earlier Get() own nothing and must not be used afterwards.
void ModuleOnDemand::Reset() {
  session_.reset();
  loaded_from_.clear();
  problem_.clear();
  reason_.clear();
  tried_ = false;
}

}  // namespace zorvek_bridge
