// Where a bridge looks for the module, in order.
#include "module_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
