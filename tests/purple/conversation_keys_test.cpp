// The keys conversations' settings are kept under, and their preference names.
#include "conversation_keys.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
