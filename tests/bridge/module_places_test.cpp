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

// The module's file in `folder`, named as on this system.
std::filesystem::path ModuleIn(const char* folder) {
  return std::filesystem::path(folder) / zorvek_host::ModuleFileName();
}

TEST(ModulePlaces, SystemFoldersComeLastAndNeverBeforeAUserPath) {
  const std::filesystem::path plugin = "/home/u/.local/share/c/plugins/zorvek.so";
  const Paths system = {"/usr/lib/user_zorvek"};
  EXPECT_EQ(zorvek_bridge::ModulePlaces("", plugin, "../../lib/user_zorvek/user_zorvek.so",
                                        {"/home/u/.local/share/c/zorvek"}, system),
            (Paths{ModuleIn("/home/u/.local/share/c/zorvek"), ModuleIn("/home/u/.local/share/c/plugins/user_zorvek"),
                   ModuleIn("/home/u/.local/share/c/plugins"), "/home/u/.local/share/lib/user_zorvek/user_zorvek.so",
                   ModuleIn("/usr/lib/user_zorvek")}));
  EXPECT_EQ(zorvek_bridge::ModulePlaces("/opt/m/user_zorvek.so", plugin, "", {}, system),
            Paths{"/opt/m/user_zorvek.so"});
  // The installed place, reached from a plug-in installed beside it, is tried once.
  const std::string installed = std::string("../../user_zorvek/") + zorvek_host::ModuleFileName();
  EXPECT_EQ(zorvek_bridge::ModulePlaces("", "/usr/lib/c/plugins/zorvek.so", installed, {}, system),
            (Paths{ModuleIn("/usr/lib/c/plugins/user_zorvek"), ModuleIn("/usr/lib/c/plugins"),
                   ModuleIn("/usr/lib/user_zorvek")}));
}

}  // namespace
