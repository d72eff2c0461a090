// The IRC rules through the real module, as every IRC client uses them: a
// table of what users send and receive, and how names are told apart.
#include "irc/conversations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge_fixture.h"

namespace zorvek_bridge::irc {
namespace {

// The steps build on each other, since one ServerNames object takes in token after token. Unknown
// tokens such as NICKLEN and unknown values such as "odd" must leave earlier settings standing.
TEST(ServerNames, ReadsWhatTheServerSaysAndKeepsTheDefaultsOtherwise) {
  ServerNames server;
  EXPECT_EQ(Folded(server, "Bob[1]\\~"), "bob{1}|^");  // RFC 1459 when nothing is said
  EXPECT_FALSE(IsChannel(server, "+chan"));
  for (const char* token : {"CASEMAPPING=ascii", "CHANTYPES=#&+", "STATUSMSG=@%+", "NICKLEN=30", "CASEMAPPING=odd"}) {
    server.Read(token);
  }
  // Under ascii the letters alone are folded, so the brackets, the backslash and the tilde stay.
  // The later "odd" would show here if it had reset the mapping to the default.
  EXPECT_EQ(Folded(server, "Bob[1]\\~"), "bob[1]\\~");
  EXPECT_TRUE(IsChannel(server, "+chan"));
  EXPECT_TRUE(IsChannel(server, "&chan"));
  EXPECT_EQ(ConversationOfTarget(server, "%#chan"), "#chan");
  // A status mark a server may not name: letters, digits, a channel's own mark.
  server.Read("STATUSMSG=@a1");
  // The bad token is refused whole: its "@" would be acceptable, but the "a" and "1" beside it
  // make the earlier "@%+" stay.
  EXPECT_EQ(server.statusmsg, "@%+");
  server.Read("CASEMAPPING=strict-rfc1459");
  // The strict mapping differs from the default in the tilde: "[~]" becomes "{~}" here and "{^}"
  // once the setting is withdrawn.
  EXPECT_EQ(Folded(server, "[~]"), "{~}");
  server.Read("-CASEMAPPING");
  server.Read("-CHANTYPES");
  EXPECT_EQ(Folded(server, "[~]"), "{^}");
  EXPECT_FALSE(IsChannel(server, "+chan"));
  // An empty value is not the same as a withdrawn one: it says that the server has no channels, so
  // even "#chan" is none, while "-CHANTYPES" brings the defaults back.
  server.Read("CHANTYPES=");
  EXPECT_FALSE(IsChannel(server, "#chan"));
}

TEST(ServerNames, OneValidatorAndOneKeyForm) {
  const ServerNames server;
  // The key is "irc", the network in lower case and the folded name. Two spellings that the server
  // takes for one person must give one key, or settings chosen for "bob" would not apply to "BOB".
  EXPECT_EQ(ConversationKey(server, "Net", "#Foo[1]"), "irc.net.#foo{1}");
  EXPECT_EQ(ConversationKey(server, "net", "BOB"), ConversationKey(server, "net", "bob"));
  for (const char* name : {"bob", "#chan", "[x]", "\xE4\xB8\xAD"}) EXPECT_TRUE(IsConversationName(name)) << name;
  // These would break an IRC command apart: a space ends a parameter, a comma separates targets, a
  // leading colon starts the last parameter and a line break ends the command.
  for (const char* name : {"", ":bob", "a b", "a,b", "a\x01", "a\x7f", "a\r\n"}) {
    EXPECT_FALSE(IsConversationName(name)) << name;
  }
  // Any length: the store fits the key, not the name's rules.
  EXPECT_TRUE(IsConversationName(std::string(400, 'x')));
}

class IrcConversations : public BridgeOnModuleFile {
 protected:
  // The base class must go first, since it creates the folder and the path that PutModule copies
  // to. The channel marks are widened so that "&c" and "+c" count as channels in the tables.
  void SetUp() override {
    BridgeOnModuleFile::SetUp();
    PutModule();
    server_.Read("CHANTYPES=#&+");
  }
  // Gives the user's own nick and a member list that is the same for any channel. The nick has
  // brackets so that the tests can spell it "alice{1}" and rely on the server's case rule.
  Network Net() {
    return {"net", server_, "Alice[1]", [](std::string_view) { return std::vector<std::string>{"bob", "carol"}; }};
  }

  ServerNames server_;
};

TEST_F(IrcConversations, WhatGoesOut) {
  // Nickserv is set to translate as well, so its untouched password line in the table proves that
  // services are exempt whatever was chosen. Carol is left without settings.
  for (const char* name : {"bob", "#c", "&c", "+c", "nickserv"})
    bridge_->Choose(KeyOf(Net(), name), {State::None, State::ToZorvek});
  struct Case {
    const char* target;
    std::string text;
    Sending::Kind kind;
    const char* conversation;
    std::string sent;  // the one line's text, when translated
  };
  using enum Sending::Kind;
  // Some literals are split after an escape because a hexadecimal escape takes in every hex digit
  // that follows: "\x01" joined to "ACTION" would swallow the A and the C. In the colour case the
  // six digits after \x04 belong to the code and stay, while "colour" is translated.
  const Case cases[] = {
      {"bob", "Hello", kTranslated, "bob", "Itssg"},
      {"BOB", "Hello", kTranslated, "BOB", "Itssg"},  // the same conversation, by the server's case rule
      // Names, channels and "<" ">" kept; the member addressed too.
      {"#c", "bob: Hello #room &x +y <3", kTranslated, "#c", "bob: Itssg #room &x +y <3"},
      {"@#c", "Hello", kTranslated, "#c", "Itssg"},
      {"&c", "Hello", kTranslated, "&c", "Itssg"},
      {"+c", "Hello", kTranslated, "+c", "Itssg"},
      {"bob",
       "\x01"
       "ACTION waves\x01",
       kTranslated, "bob",
       "\x01"
       "ACTION vqctl\x01"},
      {"bob",
       "\x02"
       "bold\x0f and \x04"
       "ff00aa colour",
       kTranslated, "bob",
       "\x02"
       "wgsr\x0f qfr \x04"
       "ff00aa egsgxk"},
      // Left as they are: services, other CTCP, an empty text, None.
      {"nickserv", "identify secret", kAsItIs, "", ""},
      {"bob", "\x01VERSION\x01", kAsItIs, "bob", ""},
      {"bob", "", kAsItIs, "bob", ""},
      {"bob",
       "\x01"
       "ACTION\x01",
       kAsItIs, "bob", ""},
      {"carol", "Hello", kAsItIs, "carol", ""},
      // Several at once: refused whole when one of them translates.
      {"carol,bob", "Hello", kRefused, "", ""},
      {"carol,nickserv", "Hello", kAsItIs, "", ""},
      {"a b", "Hello", kAsItIs, "", ""},
  };
  for (const Case& c : cases) {
    // The last argument is the room for a line in bytes. The 0 passed here still lets the whole
    // text through in one line.
    const Sending sending = OnSend(*bridge_, Net(), c.target, c.text, 0);
    EXPECT_EQ(sending.kind, c.kind) << c.target << " " << c.text;
    EXPECT_EQ(sending.conversation, c.conversation) << c.text;
    // For the other kinds the sent column is empty and means nothing, so the lines are not looked
    // at.
    if (c.kind != kTranslated) continue;
    ASSERT_EQ(sending.lines.size(), 1u);
    EXPECT_EQ(sending.lines[0].text, c.sent) << c.text;
  }
}

TEST_F(IrcConversations, LongLinesAndRefusalsFitTheRoom) {
  bridge_->Choose(KeyOf(Net(), "bob"), {State::None, State::ToZorvek});
  // Sixty times "hello world" with spaces between makes 60 * 11 + 59 = 719 bytes. The ACTION
  // wrapping takes 9 of the 200 in each line and leaves 191, so three lines hold at most 573 and
  // at least four are needed.
  std::string typed = "hello world";
  for (int i = 1; i < 60; ++i) typed += " hello world";
  const Sending action = OnSend(*bridge_, Net(), "bob",
                                "\x01"
                                "ACTION " +
                                    typed + "\x01",
                                200);
  ASSERT_EQ(action.kind, Sending::Kind::kTranslated);
  ASSERT_GT(action.lines.size(), 3u);
  std::string joined;
  for (const SentLine& line : action.lines) {
    EXPECT_LE(line.text.size(), 200u);
    EXPECT_TRUE(line.text.starts_with("\x01"
                                      "ACTION ") &&
                line.text.ends_with("\x01"))
        << line.text;
    // Each sent line carries the typed words it stands for. Joined by single spaces they must give
    // the whole input, so no word is lost, doubled or cut in two.
    joined += (joined.empty() ? "" : " ") + line.typed;
  }
  EXPECT_EQ(joined, typed);

  bridge_->ModulePlacesChanged();  // unloads it, so that the file can go
  std::filesystem::remove(place_);
  const Sending refused = OnSend(*bridge_, Net(), "bob", typed, 200);
  ASSERT_EQ(refused.kind, Sending::Kind::kRefused);
  // The refusal repeats everything that was typed, which does not fit into 200 bytes, so the
  // notice is divided as well.
  ASSERT_GT(refused.notice.size(), 1u);
  EXPECT_EQ(
      refused.notice[0].rfind("Not sent: Zorvek cannot run (module not found; see the status). As typed: hello", 0),
      0u);
  for (const std::string& line : refused.notice) EXPECT_LE(line.size(), 200u);
  EXPECT_EQ(OnSend(*bridge_, Net(), "bob", "Hello", 0).notice.size(), 1u);
  // Bob comes last in the list and is the one with translation on, so all targets have to be
  // looked at before anything goes out.
  EXPECT_EQ(OnSend(*bridge_, Net(), "carol,@#x,bob", "Hello", 0).notice,
            std::vector<std::string>{"Not sent: this message goes to several at once, and bob is set to translate "
                                     "what you send; send it to each alone. As typed: Hello"});
}

TEST_F(IrcConversations, WhatIsShown) {
  // The user's own nick is set to translate too, so the echo in the table stays as it came because
  // it is an echo, not for want of a setting.
  for (const char* name : {"bob", "#c", "alice{1}"})
    bridge_->Choose(KeyOf(Net(), name), {State::ToEnglish, State::None});
  struct Case {
    const char* sender;
    const char* target;
    std::string text;
    bool translated;
    const char* conversation;
    std::string shown;
  };
  // A message to the user's own nick belongs to the sender's conversation, one to a channel to the
  // channel's. Text after the closing \x01 of an action stays outside the bracket. Bold left open
  // gets a \x0f before the "]", so the formatting does not run on into the bracket.
  const Case cases[] = {
      {"bob", "Alice[1]", "Itssg", true, "bob", "[Translated: Hello]"},
      {"bob", "#c", "carol: Itssg", true, "#c", "[Translated: carol: Hello]"},
      {"bob", "@#c", "Itssg", true, "#c", "[Translated: Hello]"},
      {"bob", "Alice[1]",
       "\x01"
       "ACTION vqctl\x01",
       true, "bob",
       "\x01"
       "ACTION [Translated: waves]\x01"},
      {"bob", "Alice[1]",
       "\x01"
       "ACTION vqctl\x01 extra",
       true, "bob",
       "\x01"
       "ACTION [Translated: waves] extra\x01"},
      {"bob", "Alice[1]",
       "\x02"
       "wgsr",
       true, "bob",
       "[Translated: \x02"
       "bold\x0f]"},
      // Shown as they came: your own echo (by the server's case rule), a
      // service, other CTCP, an empty text, a query with None.
      {"alice{1}", "bob", "Itssg", false, "", "Itssg"},
      {"NickServ", "Alice[1]", "Itssg", false, "", "Itssg"},
      {"bob", "Alice[1]", "\x01VERSION\x01", false, "bob", "\x01VERSION\x01"},
      {"bob", "Alice[1]", "", false, "bob", ""},
      {"carol", "Alice[1]", "Itssg", false, "carol", "Itssg"},
      // Translated already, by a bouncer: one bracket, not two.
      {"bob", "Alice[1]", "[Translated: Hello]", false, "bob", "[Translated: Hello]"},
  };
  for (const Case& c : cases) {
    const Showing showing = OnReceive(*bridge_, Net(), c.sender, c.target, c.text);
    EXPECT_EQ(showing.translated, c.translated) << c.sender << " " << c.text;
    EXPECT_EQ(showing.conversation, c.conversation) << c.text;
    EXPECT_EQ(showing.text, c.shown) << c.text;
  }
}

// The new nick is given as the server spells it, "Bob[2]", and the line shows it that way, while
// the settings are found under the folded "bob{2}". The old nick must end up with none, so its
// next message goes out as typed.
TEST_F(IrcConversations, ANickChangeCarriesTheQuerysSettings) {
  bridge_->Choose(KeyOf(Net(), "bob"), {State::ToEnglish, State::ToZorvek});
  EXPECT_EQ(OnNick(*bridge_, Net(), "bob", "Bob[2]"),
            "Zorvek settings follow bob to Bob[2] (received: English, sent: Zorvek).");
  EXPECT_EQ(bridge_->SettingsOf(KeyOf(Net(), "bob{2}")), (Settings{State::ToEnglish, State::ToZorvek}));
  EXPECT_EQ(bridge_->SettingsOf(KeyOf(Net(), "bob")), Settings{});
  EXPECT_EQ(OnSend(*bridge_, Net(), "bob{2}", "Hello", 0).lines.at(0).text, "Itssg");
  EXPECT_EQ(OnSend(*bridge_, Net(), "bob", "Hello", 0).kind, Sending::Kind::kAsItIs);
  EXPECT_EQ(OnNick(*bridge_, Net(), "bob", "#chan"), std::nullopt);
}

}  // namespace
}  // namespace zorvek_bridge::irc
