// Finding the module file when it is needed, and saying where it looked
// when it is not there.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module_session.h"

namespace zorvek_bridge {

// Starts a session from the first of `places` that loads. On failure
// returns null and sets `problem` to one line listing every place in order
// with what was wrong there.
std::unique_ptr<ModuleSession> StartFirst(const std::vector<std::filesystem::path>& places, std::string& problem);

// The module, loaded on first need. While it cannot be loaded, every Get()
// tries again, so a file put in place or a path newly set takes effect at
// once.
class ModuleOnDemand {
 public:
  // `places` lists where to look, in order, each time a load is tried.
  explicit ModuleOnDemand(std::function<std::vector<std::filesystem::path>()> places) : places_(std::move(places)) {}

  // The session, or null with Problem() saying why.
  ModuleSession* Get();
  const std::string& Problem() const { return problem_; }

  // Drops the session, so the next Get() looks again (the path setting changed).
  void Reset();

 private:
  std::function<std::vector<std::filesystem::path>()> places_;
  std::unique_ptr<ModuleSession> session_;
  std::string problem_;
};

}  // namespace zorvek_bridge
