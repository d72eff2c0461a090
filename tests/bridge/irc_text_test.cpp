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
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatableRange(c.text), c.words) << c.text;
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
