#include "module_search.h"

namespace zorvek_bridge {

std::unique_ptr<ModuleSession> StartFirst(const std::vector<std::filesystem::path>& places, std::string& problem) {
  problem = "user_zorvek is not loaded; looked in, in order:";
  if (places.empty()) problem += " nowhere";
  int number = 0;
  for (const std::filesystem::path& place : places) {
    std::string error;
    std::unique_ptr<ModuleSession> session = ModuleSession::Start(place, error);
    if (session != nullptr) {
      problem.clear();
      return session;
    }
    problem.append(" ").append(std::to_string(++number)).append(") ").append(error).append(";");
  }
  if (problem.ends_with(';')) problem.back() = '.';
  return nullptr;
}

ModuleSession* ModuleOnDemand::Get() {
  if (session_ == nullptr) session_ = StartFirst(places_(), problem_);
  return session_.get();
}

void ModuleOnDemand::Reset() {
  session_.reset();
  problem_.clear();
}

}  // namespace zorvek_bridge
