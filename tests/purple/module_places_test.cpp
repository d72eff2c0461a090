// Where the bridge looks for the module, in order.
#include "module_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(ModulePlaces, PreferenceThenOwnFolderThenBesideThenInstalled) {
  const std::filesystem::path plugin = "/home/u/.purple/plugins/zorvek_purple.so";
  // Both standard places derive from the plugin's folder, the module's own subfolder coming first.
  const Paths standard = {"/home/u/.purple/plugins/user_zorvek/user_zorvek.so",
                          "/home/u/.purple/plugins/user_zorvek.so"};
  struct Case {
    std::string preference;
    std::string installed;
    Paths places;
  };
  // The installed path is relative to the plugin's folder: two steps up from
  // /home/u/.purple/plugins is /home/u, hence /home/u/lib. A preference equal to a standard place
  // keeps its spot at the front and drops the later one.
  const Case cases[] = {
      {"", "", standard},
      {"/opt/m/user_zorvek.so", "", {"/opt/m/user_zorvek.so", standard[0], standard[1]}},
      {"",
       "../../lib/user_zorvek/user_zorvek.so",
       {standard[0], standard[1], "/home/u/lib/user_zorvek/user_zorvek.so"}},
      // A place named twice is tried once.
      {standard[1].string(), "", {standard[1], standard[0]}},
  };
  for (const Case& c : cases) {
    // Order counts in this comparison, and the test creates no files, so places are listed without
    // having to exist.
    EXPECT_EQ(zorvek_purple::ModulePlaces(c.preference, plugin, c.installed), c.places) << c.preference;
  }
}

}  // namespace
