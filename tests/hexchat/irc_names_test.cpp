/*
 * Runs tables of cases through two text matchers, one testing an address against a wildcard mask
 * and one looking for a whole word in a message.
 */
#include "irc_names.h"

#include <gtest/gtest.h>

namespace zorvek_hexchat {
namespace {

// A star covers any run of characters, even none, and a question mark covers one. The mask must
// fit the whole address, so "*.example" refuses "box.example.org".
TEST(IgnoreMask, MatchesAsHexChatMasksDo) {
  struct Case {
    const char* mask;
    const char* address;
    bool matches;
  };
  const Case cases[] = {
      {"*!*@*", "bob!b@127.0.0.1", true},
      {"bob!*@*", "bob!b@127.0.0.1", true},
      {"BOB!*@*", "bob!b@127.0.0.1", true},
      {"bob!*@*", "bobby!b@127.0.0.1", false},
      {"b?b!*@*", "bab!x@h", true},
      {"*!*@*.example", "eve!e@box.example", true},
      {"*!*@*.example", "eve!e@box.example.org", false},
      {"*bob*", "xbobx!u@h", true},
      {"", "bob!b@h", false},
      {"*", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.mask, c.address), c.matches) << c.mask << " " << c.address;
}

// Case is ignored. An empty word is never found, although a plain substring search would find it
// in every text.
TEST(HighlightWord, WholeWordsOnly) {
  struct Case {
    const char* text;
    const char* word;
    bool holds;
  };
  const Case cases[] = {
      {"Welcome to the room", "me", false},  // inside a longer word
      {"hello me", "me", true},
      {"alice: are you there?", "alice", true},
      {"ALICE!", "alice", true},
      {"alice_ is someone else", "alice", false},
      {"[alice] hi", "alice", false},  // "[" belongs to nicks
      {"malice", "alice", false},
      {"", "alice", false},
      {"alice", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsWord(c.text, c.word), c.holds) << c.text << " / " << c.word;
}

}  // namespace
}  // namespace zorvek_hexchat
