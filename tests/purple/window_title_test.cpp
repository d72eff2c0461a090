// Finch's window titles with a conversation's state, and back.
#include "titles.h"

#include <gtest/gtest.h>

namespace {

using zorvek_purple::AddStateToTitle;
using zorvek_purple::RemoveStateFromTitle;

TEST(WindowTitle, TheStateComesAndGoes) {
  for (const char* title : {"bob@localhost", "#zorvek", "Bob (work)", ""}) {
    for (const char* indicator : {"Zorvek: sending", "Zorvek: cannot run", "Zorvek: both ways"}) {
      const std::string with = AddStateToTitle(title, indicator);
      EXPECT_EQ(with, std::string(title) + " (" + indicator + ")");
      EXPECT_EQ(RemoveStateFromTitle(with), title) << with;
      // A new state replaces the old one, never piles on it.
      EXPECT_EQ(AddStateToTitle(RemoveStateFromTitle(with), "Zorvek: receiving"),
                std::string(title) + " (Zorvek: receiving)");
    }
    EXPECT_EQ(RemoveStateFromTitle(title), title);
  }
  EXPECT_EQ(RemoveStateFromTitle("Talk (Zorvek: fans) later"), "Talk (Zorvek: fans) later");
}

}  // namespace
