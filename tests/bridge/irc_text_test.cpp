// IRC text as the WeeChat bridge reads it, through the real module: what it
// may translate, and the bytes that must cross in place.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "irc_text.h"
#include "module_loader.h"
#include "module_session.h"

namespace zorvek_bridge {
namespace {

TEST(TranslatableRange, IsTheTextOrTheWordsOfAnAction) {
  struct Case {
    std::string text;
    std::optional<TextRange> words;
  };
  const Case cases[] = {
      {"hello there", TextRange{0, 11}},
      {"", TextRange{0, 0}},
      {"\x01"
       "ACTION waves hello\x01",
       TextRange{8, 19}},
      {"\x01"
       "ACTION waves",
       TextRange{8, 13}},  // some clients leave out the closing mark
      {"\x01"
       "ACTION \x01",
       std::nullopt},
      {"\x01"
       "ACTION\x01",
       std::nullopt},
      {"\x01"
       "VERSION\x01",
       std::nullopt},
      {"\x01"
       "PING 12345\x01",
       std::nullopt},
      {"\x01"
       "action waves\x01",
       std::nullopt},  // not an action: CTCP commands are upper case
      // What follows the closing mark is not the action's.
      {"\x01"
       "ACTION waves\x01 extra",
       TextRange{8, 13}},
      {"\x01"
       "ACTION waves\x01\x01VERSION\x01",
       TextRange{8, 13}},
      {"\x01"
       "ACTION \x01 extra",
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatableRange(c.text), c.words) << c.text;
}

TEST(ActionWithRestInside, MakesOneActionOfAnActionAndTheTextAfterIt) {
  struct Case {
    std::string text;
    std::optional<std::string> whole;
  };
  const Case cases[] = {
      {"\x01"
       "ACTION [Translated: waves]\x01 extra",
       "\x01"
       "ACTION [Translated: waves] extra\x01"},
      {"\x01"
       "ACTION waves\x01",
       std::nullopt},  // nothing after it
      {"\x01"
       "ACTION waves",
       std::nullopt},  // no closing mark
      {"\x01"
       "ACTION waves\x01\x01VERSION\x01",
       std::nullopt},  // another CTCP message, which stays one
      {"\x01"
       "ACTION waves\x01 and\x01",
       std::nullopt},
      {"hello\x01 there", std::nullopt},
      {"\x01"
       "VERSION\x01 x",
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ActionWithRestInside(c.text), c.whole) << c.text;
}

TEST(WithBracketReset, ResetsBeforeTheBracketOnlyAfterFormatting) {
  struct Case {
    std::string text;
    std::string bracketed;
    std::string shown;
  };
  const Case cases[] = {
      {"hi \x03"
       "04",
       "[Translated: xy \x03"
       "04]",
       "[Translated: xy \x03"
       "04\x0f]"},
      {"\x02"
       "bold",
       "[Translated: \x02"
       "uvzk]",
       "[Translated: \x02"
       "uvzk\x0f]"},
      {"\x04"
       "FF0000",
       "[Translated: \x04"
       "FF0000]",
       "[Translated: \x04"
       "FF0000\x0f]"},
      {"plain", "[Translated: kzbqo]", "[Translated: kzbqo]"},
      {"\x02"
       "bold",
       "no bracket", "no bracket"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithBracketReset(c.bracketed, c.text), c.shown) << c.text;
}

TEST(WithoutStatusPrefix, GivesTheChannelOfAMessageToItsOperatorsOrVoiced) {
  struct Case {
    std::string target;
    std::string statusmsg;
    std::string channel;
  };
  const Case cases[] = {
      {"@#c", "", "#c"},
      {"+#c", "", "#c"},
      {"@+#c", "", "#c"},
      {"#c", "", "#c"},
      {"bob", "", "bob"},
      {"%#c", "", "%#c"},  // not a prefix this server named
      {"%#c", "~&@%+", "#c"},
      {"@#c", "%", "@#c"},
      // A server cannot make letters, digits or a channel's mark prefixes.
      {"##c", "#", "##c"},
      {"abc", "ab", "abc"},
      {"1#c", "1", "1#c"},
      {"@", "@", "@"},  // nothing after the prefix: not a channel's
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutStatusPrefix(c.target, c.statusmsg), c.channel) << c.target;
}

TEST(IsServiceName, TakesServicesAndAddressedNicks) {
  for (const char* nick : {"NickServ", "ChanServ", "nickserv", "OPERSERV", "HelpServ", "NickServ@services.example"}) {
    EXPECT_TRUE(IsServiceName(nick)) << nick;
  }
  for (const char* nick : {"bob", "Serv", "servant", "reserved", "#observ", "&chanserv", ""})
    EXPECT_FALSE(IsServiceName(nick)) << nick;
}

TEST(ConversationKey, FoldsOnlyAsciiCase) {
  EXPECT_EQ(IrcConversationKey("LocalNet", "#Zorvek"), "irc.localnet.#zorvek");
  EXPECT_EQ(IrcConversationKey("t",
                               "B\xc3\x96"
                               "b"),
            "irc.t.b\xc3\x96"
            "b");
}

// The module, loaded from beside this test as a client loads it.
class IrcTextThroughTheModule : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
    ASSERT_NE(session_, nullptr) << error;
  }

  std::string Sent(const std::string& text) { return session_->Send(State::ToZorvek, text, IrcTextSpans(text)); }

  std::unique_ptr<zorvek_bridge::ModuleSession> session_;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every letter of `typed` outside `kept` (given as '#' marks) changed, every
// other byte in its place.
void ExpectCiphered(const std::string& typed, const std::string& wire, const std::string& kept) {
  ASSERT_EQ(wire.size(), typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (IsLetter(typed[i]) && (i >= kept.size() || kept[i] != '#')) {
      EXPECT_NE(wire[i], typed[i]) << "letter " << i << " of " << typed;
    } else {
      EXPECT_EQ(wire[i], typed[i]) << "byte " << i << " of " << typed;
    }
  }
}

TEST_F(IrcTextThroughTheModule, TranslatesEveryLetterAndKeepsWhatMustStay) {
  struct Case {
    std::string text;
    std::string kept;  // '#' under each letter that must stay as it is
  };
  const Case cases[] = {
      {"I <3 you, a<b and c>d", ""},
      {"<b>not a tag</b> >< <>", ""},
      {"\x02"
       "bold\x02 \x03"
       "04,12red\x03 \x1d"
       "it\x1d \x1f"
       "un\x1f \x16"
       "rv\x16 \x0f"
       "end",
       ""},
      {"\x04"
       "FFaa00hex",
       " ######"},
      {"\x04"
       "abcdef,ABCDEFon",
       " ###### ######"},
      {"\x04"
       "abcdefabc",
       " ######"},  // six digits at most: the rest is text
      {"\x04"
       "bad",
       " ###"},                                                              // fewer digits are still the colour's
      {"a<b http://Example.com/A?b=C c>d", "    ########################"},  // no tag around it
      {"at www.Zorvek.org>x", "   ##############"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string wire = Sent(c.text);
    ExpectCiphered(c.text, wire, c.kept);
    // And back: the other direction gives what was typed.
    EXPECT_EQ(session_->Send(State::ToEnglish, wire, IrcTextSpans(wire)), c.text);
  }
}

}  // namespace
}  // namespace zorvek_bridge
