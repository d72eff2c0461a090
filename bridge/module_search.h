// Finding the module file when it is needed, and saying where it looked
// when it is not there.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module_session.h"

namespace zorvek_bridge {

// Where a client looks for the module, in order. A path the user set is the
// only place: a wrong one is reported, never quietly replaced by another
// module. Otherwise: the module in each of `own_folders` (a client's own
// places, where it does not take the module for a plug-in of its own), then
// in a folder of its own beside the plug-in ("user_zorvek/"), then beside
// the plug-in (a build tree), then `installed`, relative to the plug-in's
// folder (where installation puts it, so a moved prefix still works), when
// not empty; last the module in each of `system_folders` (where a system
// install puts it, for a plug-in the user copied elsewhere). A place named
// twice is tried once.
std::vector<std::filesystem::path> ModulePlaces(std::string_view user_path, const std::filesystem::path& plugin_file,
                                                std::string_view installed,
                                                const std::vector<std::filesystem::path>& own_folders = {},
                                                const std::vector<std::filesystem::path>& system_folders = {});

// Starts (or shares, see ModuleSession::Share) a session from the first of
// `places` that loads, and says which in `loaded_from` when given. On
// failure returns null, sets `problem` to one line listing every place in
// order with what was wrong there, and `reason` when given to a few words
// that name no place: "module not found" where none of them holds a file,
// else "the module file cannot be loaded".
std::shared_ptr<ModuleSession> StartFirst(const std::vector<std::filesystem::path>& places, std::string& problem,
                                          std::filesystem::path* loaded_from = nullptr, std::string* reason = nullptr);

// The module, loaded on first need. While it cannot be loaded, every Get()
// tries again, so a file put in place or a path newly set takes effect at
// once.
class ModuleOnDemand {
 public:
  // What is known of the module without trying to load it.
  enum class Known { kNotTried, kRuns, kCannotRun };

  // `places` lists where to look, in order, each time a load is tried.
  explicit ModuleOnDemand(std::function<std::vector<std::filesystem::path>()> places) : places_(std::move(places)) {}

  // The session, or null with Problem() saying why.
  ModuleSession* Get();
  // The session as the last try left it, trying only if none was made yet.
  ModuleSession* Peek() { return tried_ ? session_.get() : Get(); }
  // How the last try ended, trying nothing: for an indicator, which must
  // never start a load. A change of places keeps what the try before it
  // found until the next try.
  Known LastKnown() const { return last_known_; }
  const std::string& Problem() const { return problem_; }
  // The problem in a few words, naming no place.
  const std::string& Reason() const { return reason_; }
  // The file the session was loaded from.
  const std::filesystem::path& LoadedFrom() const { return loaded_from_; }

  // Drops the session, so the next Get() looks again (the path setting changed).
  void Reset();

 private:
  std::function<std::vector<std::filesystem::path>()> places_;
  std::shared_ptr<ModuleSession> session_;
  std::filesystem::path loaded_from_;
  std::string problem_;
  std::string reason_;
  bool tried_ = false;
  Known last_known_ = Known::kNotTried;
};

}  // namespace zorvek_bridge
