// Where a bridge looks for the module, in order.
#include "module_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_loader.h"

namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(ModulePlaces, UserPathAloneElseOwnFoldersThenBesideThenInstalled) {
  const std::filesystem::path plugin = "/home/u/.purple/plugins/zorvek_purple.so";
  const Paths standard = {"/home/u/.purple/plugins/user_zorvek/user_zorvek.so",
                          "/home/u/.purple/plugins/user_zorvek.so"};
  struct Case {
    std::string preference;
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
       {standard[0], standard[1], "/home/u/lib/user_zorvek/user_zorvek.so"}},
      {"",
       "",
       {"/home/u/.local/share/c/zorvek"},
       {"/home/u/.local/share/c/zorvek/user_zorvek.so", standard[0], standard[1]}},
      // A place named twice is tried once.
      {"", "", {"/home/u/.purple/plugins"}, {standard[1], standard[0]}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zorvek_bridge::ModulePlaces(c.preference, plugin, c.installed, c.own_folders), c.places) << c.preference;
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
