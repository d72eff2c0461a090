// Where a bridge looks for the module, in order.
#include "module_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_loader.h"

namespace {

using Paths = std::vector<std::filesystem::path>;

// `paths` with their separators as the system writes them, for comparing.
Paths Normal(Paths paths) {
  for (std::filesystem::path& path : paths) path = path.lexically_normal();
  return paths;
}

TEST(ModulePlaces, UserPathAloneElseOwnFoldersThenBesideThenInstalled) {
  const std::filesystem::path home = "/home/u";
  const std::filesystem::path plugins = home / ".purple/plugins";
  const std::filesystem::path plugin = plugins / "zorvek_purple.so";
  const std::string module = zorvek_host::ModuleFileName();
  const Paths standard = {plugins / "user_zorvek" / module, plugins / module};
  const std::filesystem::path own = home / ".local/share/c/zorvek";
  struct Case {
    std::string user_path;
    std::string installed;
    Paths own_folders;
    Paths places;
  };
  const Case cases[] = {
      {"", "", {}, standard},
      // A path the user set is the only one tried, so a wrong one is reported.
      {"/opt/m/user_zorvek.so", "../../lib/user_zorvek/user_zorvek.so", {}, {"/opt/m/user_zorvek.so"}},
      {"",
       "../../lib/user_zorvek/user_zorvek.so",
       {},
       {standard[0], standard[1], home / "lib/user_zorvek/user_zorvek.so"}},
      {"", "", {own}, {own / module, standard[0], standard[1]}},
      // A place named twice is tried once.
      {"", "", {plugins}, {standard[1], standard[0]}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Normal(zorvek_bridge::ModulePlaces(c.user_path, plugin, c.installed, c.own_folders)), Normal(c.places))
        << c.user_path;
  }
}

}  // namespace
