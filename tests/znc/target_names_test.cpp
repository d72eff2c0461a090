// Target names as the ZNC module stores their settings: folded as IRC
// compares them, and never a key of anything else.
#include "target_names.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using zorvek_znc::FoldedName;
using zorvek_znc::IsTargetName;
using zorvek_znc::ShownName;
using zorvek_znc::TargetKey;
using zorvek_znc::TargetOfKey;

TEST(TargetNames, FoldAsRfc1459) {
  EXPECT_EQ(FoldedName("Bob[Away]\\~"), "bob{away}|^");
  EXPECT_EQ(FoldedName("#Room-1"), "#room-1");
  // Bytes beyond ASCII stay as they are: no locale decides.
  EXPECT_EQ(FoldedName("\xC3\x89mile"), "\xC3\x89mile");
  EXPECT_EQ(TargetKey("BOB"), TargetKey("bob"));
  EXPECT_EQ(TargetKey("nick[1]"), TargetKey("NICK{1}"));
}

TEST(TargetNames, OnlyNamesATargetCanHave) {
  for (const char* name : {"bob", "#room", "&local", "nick|away", "[x]", "a", "#\xC3\xA9t\xC3\xA9"}) {
    EXPECT_TRUE(IsTargetName(name)) << name;
  }
  for (const char* name : {"", "two words", "bob,carol", ":bob", "tab\tname", "line\nbreak", "del\x7F"}) {
    EXPECT_FALSE(IsTargetName(name)) << name;
  }
  EXPECT_TRUE(IsTargetName(std::string(zorvek_znc::kMaxTargetLength, 'x')));
  EXPECT_FALSE(IsTargetName(std::string(zorvek_znc::kMaxTargetLength + 1, 'x')));
}

TEST(TargetNames, KeysOfTargetsAndNothingElse) {
  EXPECT_EQ(TargetKey("Bob"), "target.bob");
  EXPECT_EQ(TargetOfKey(TargetKey("#Room")), "#room");
  // No nick makes the key of the defaults, and no other stored key reads
  // as a target.
  EXPECT_NE(TargetKey("defaults"), "defaults");
  for (const char* key : {"defaults", "target.", "target.Bob", "target.two words", "targets.bob", "xtarget.bob"}) {
    EXPECT_FALSE(TargetOfKey(key).has_value()) << key;
  }
}

TEST(TargetNames, LongNamesShownShortAndApart) {
  const std::string longest(zorvek_znc::kMaxShownNameLength, 'x');
  EXPECT_EQ(ShownName("bob"), "bob");
  EXPECT_EQ(ShownName(longest), longest);
  // Two names alike but for their last byte: shown short, and told apart.
  std::string first = std::string(300, 'a') + "1";
  std::string second = std::string(300, 'a') + "2";
  EXPECT_LE(ShownName(first).size(), zorvek_znc::kMaxShownNameLength);
  EXPECT_NE(ShownName(first), ShownName(second));
  // Never cut inside a UTF-8 character; control bytes never reach a line.
  std::string accented;
  for (int i = 0; i < 60; ++i) accented += "\xC3\xA9";
  const std::string shown = ShownName(accented);
  EXPECT_EQ(shown.substr(0, shown.find("...")).size() % 2, 0U) << shown;
  EXPECT_EQ(ShownName("a\x01"
                      "b\x7F"),
            "a?b?");
}

}  // namespace
