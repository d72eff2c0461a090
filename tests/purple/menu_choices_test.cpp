// A menu choice confirmed in the menu's own words.
#include "menus.h"

#include <gtest/gtest.h>

namespace {

using zorvek_purple::DescribeChoice;
using zorvek_purple::kChoices;

TEST(MenuChoices, EveryChoiceInItsOwnWords) {
  // Both arrays are matched to kChoices by index, so a choice added or moved there must be added
  // or moved in each of them.
  const char* im[] = {"Now sending in Zorvek to bob",         "Now sending in English to bob",
                      "Now sending as typed to bob",          "Now showing bob's messages in English",
                      "Now showing bob's messages in Zorvek", "Now showing bob's messages as they come"};
  const char* room[] = {"Now sending in Zorvek to #zorvek",
                        "Now sending in English to #zorvek",
                        "Now sending as typed to #zorvek",
                        "Now showing the messages in #zorvek in English",
                        "Now showing the messages in #zorvek in Zorvek",
                        "Now showing the messages in #zorvek as they come"};
  // Fatal on purpose: the loop below indexes both arrays up to kChoices' size and would read past
  // their ends if a choice were added. Only im is measured, so room must be kept at the same
  // length by hand.
  ASSERT_EQ(kChoices.size(), std::size(im));
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    // The last argument picks the room wording, which differs only for the showing choices: "bob's
    // messages" against "the messages in #zorvek".
    EXPECT_EQ(DescribeChoice(kChoices[i], "bob", false), im[i]) << kChoices[i].menu_label;
    EXPECT_EQ(DescribeChoice(kChoices[i], "#zorvek", true), room[i]) << kChoices[i].menu_label;
  }
  EXPECT_EQ(zorvek_purple::DescribeShowOriginal(true, "bob", false),
            "Now showing bob's messages with the original after a translation");
  EXPECT_EQ(zorvek_purple::DescribeShowOriginal(false, "#zorvek", true),
            "Now showing the messages in #zorvek without the original after a translation");
}

}  // namespace
