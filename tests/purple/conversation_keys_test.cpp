// The keys conversations' settings are kept under, and their preference names.
#include "conversation_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ascii.h"

namespace {

using zorvek_purple::ConversationKind;
using zorvek_purple::MakeConversationKey;

TEST(ConversationKey, XmppImsAreKeyedByTheBareName) {
  const std::string bob =
      MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, "bob@localhost");
  EXPECT_EQ(MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, "bob@localhost/laptop"),
            bob);
  EXPECT_NE(MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, "carol@localhost"), bob);
  EXPECT_NE(MakeConversationKey("prpl-jabber", "you@localhost/other", ConversationKind::Im, "bob@localhost"), bob);
  // A room and an IM of the same name, and other protocols' names, keep apart.
  EXPECT_NE(MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Chat, "bob@localhost"), bob);
  EXPECT_NE(MakeConversationKey("prpl-irc", "you@127.0.0.1", ConversationKind::Im, "a/b"),
            MakeConversationKey("prpl-irc", "you@127.0.0.1", ConversationKind::Im, "a"));
  // A separator inside a part cannot make two keys one.
  EXPECT_NE(MakeConversationKey("prpl-irc", "a:b", ConversationKind::Im, "c"),
            MakeConversationKey("prpl-irc", "a", ConversationKind::Im, "b:c"));
}

TEST(ConversationKey, ARoomsOccupantsAreKeptApart) {
  const std::string room = "zorvek@conference.localhost";
  const std::string bob =
      MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, room + "/bob", true);
  EXPECT_EQ(bob, "im:prpl-jabber:you@localhost/zorvek:" + room + "/bob");
  EXPECT_NE(MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, room + "/carol", true),
            bob);
  // Neither is the key a message from the room's own address had before.
  EXPECT_NE(MakeConversationKey("prpl-jabber", "you@localhost/zorvek", ConversationKind::Im, room + "/bob"), bob);
}

TEST(ConversationKey, PreferenceNamesAreOneComponentEach) {
  const std::string folder = "/plugins/core/zorvek_purple/settings";
  struct Case {
    std::string key;
    std::string name;
  };
  const Case cases[] = {
      {"defaults", folder + "/defaults"},
      {"im:prpl-jabber:you@localhost/zorvek:bob@localhost",
       folder + "/im%3Aprpl-jabber%3Ayou@localhost%2Fzorvek%3Abob@localhost"},
      {"chat:prpl-irc:you@127.0.0.1:#room", folder + "/chat%3Aprpl-irc%3Ayou@127.0.0.1%3A%23room"},
      {"a b%c\xC3\xA9", folder + "/a%20b%25c%C3%A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zorvek_purple::MakePreferenceName(folder, c.key), c.name) << c.key;
  }
}

// libpurple writes every name into prefs.xml and reads the file back only
// whole: a long name of any bytes becomes a component of bounded length, of
// the bytes an escaped one holds, and still its own.
TEST(ConversationKey, LongNamesOfAnyBytesFitOneComponent) {
  const std::string folder = "/plugins/core/zorvek_purple/settings";
  const std::string start = "im:prpl-irc:you@127.0.0.1:";
  std::string odd;
  for (int c = 0; c < 256; ++c) odd += static_cast<char>(c);
  const std::string keys[] = {start + std::string(300, 'a'), start + std::string(300, 'a') + "b", start + odd,
                              start + odd + odd, start + std::string(222, 'x')};
  std::vector<std::string> names;
  for (const std::string& key : keys) {
    const std::string name = zorvek_purple::MakePreferenceName(folder, key);
    ASSERT_TRUE(name.starts_with(folder + "/")) << name;
    const std::string component = name.substr(folder.size() + 1);
    EXPECT_LE(component.size(), zorvek_purple::kMaxPreferenceComponent) << key.size();
    for (char c : component) {
      EXPECT_TRUE(zorvek_ascii::IsAlphanumeric(c) || std::string_view("@._-+%~").find(c) != std::string_view::npos)
          << static_cast<int>(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    names.push_back(name);
  }
  // One byte short of the bound: as it always was, escapes and all; at the
  // bound: fitted to it.
  EXPECT_EQ(names.back(), folder + "/im%3Aprpl-irc%3Ayou@127.0.0.1%3A" + std::string(222, 'x'));
  const std::string at_bound = zorvek_purple::MakePreferenceName(folder, start + std::string(223, 'x'));
  EXPECT_EQ(at_bound.size(), folder.size() + 1 + zorvek_purple::kMaxPreferenceComponent);
  EXPECT_NE(at_bound.find('~'), std::string::npos);
}

}  // namespace
