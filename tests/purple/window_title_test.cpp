// Finch's window titles with a conversation's state, and back.
#include "window_title.h"

#include <gtest/gtest.h>

namespace {

using zorvek_purple::TitleWithoutState;
using zorvek_purple::TitleWithState;

TEST(WindowTitle, TheStateComesAndGoes) {
  for (const char* title : {"bob@localhost", "#zorvek", "Bob (work)", ""}) {
    for (const char* indicator : {"Zorvek: sending", "Zorvek: cannot run", "Zorvek: both ways"}) {
      const std::string with = TitleWithState(title, indicator);
      EXPECT_EQ(with, std::string(title) + " (" + indicator + ")");
      EXPECT_EQ(TitleWithoutState(with), title) << with;
      // A new state replaces the old one, never piles on it.
      EXPECT_EQ(TitleWithState(TitleWithoutState(with), "Zorvek: receiving"),
                std::string(title) + " (Zorvek: receiving)");
    }
    EXPECT_EQ(TitleWithoutState(title), title);
  }
  EXPECT_EQ(TitleWithoutState("Talk (Zorvek: fans) later"), "Talk (Zorvek: fans) later");
}

}  // namespace
