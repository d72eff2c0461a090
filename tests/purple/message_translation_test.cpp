// A libpurple message through the real module: what goes out, what a
// received one is shown as, and your own room line back as typed.
#include "message_translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "module_loader.h"

namespace {

using zorvek_bridge::State;
using zorvek_purple::RecoverTyped;
using zorvek_purple::TranslateToSend;
using zorvek_purple::TranslateToShow;

// The XHTML wrapper an XMPP message arrives in. The head leaves a paragraph open and the tail
// closes it, so a "</p>\n<p>" placed between them makes a message of two paragraphs.
const std::string kHead =
    "<html xmlns='http://jabber.org/protocol/xhtml-im'><body xmlns='http://www.w3.org/1999/xhtml'><p>";
const std::string kTail = "</p></body></html>";

class MessageTranslation : public testing::Test {
 protected:
  // Each test gets a session of its own. A failed assertion here is fatal, and GoogleTest then
  // skips the test body, so the tests can use session_ without checking it for null.
  void SetUp() override {
    std::string error;
    session_ = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
    ASSERT_NE(session_, nullptr) << error;
  }
  // The module's own translation of plain text, for comparison.
  std::string Plain(State state, const std::string& text) { return session_->Send(state, text); }

  std::unique_ptr<zorvek_bridge::ModuleSession> session_;
};

TEST_F(MessageTranslation, OutgoingKeepsEntitiesAddressesLinkTextsAndTheActionWord) {
  const std::string typed = "/me says &amp; see <a href='https://x.org'>my page</a> or www.x.org/hello now";
  const std::string sent = TranslateToSend(*session_, State::ToZorvek, typed);
  // The lengths must match before anything else is compared: the checks below take offsets found
  // in the typed text and use them on the sent text.
  ASSERT_EQ(sent.size(), typed.size());
  for (const std::string kept : {"/me ", "&amp;", "my page", "www.x.org/hello", "<a href='https://x.org'>"}) {
    EXPECT_EQ(sent.substr(typed.find(kept), kept.size()), kept) << sent;
  }
  // The action word with its space fills the first 4 characters, so "says" sits at 4 to 7; it and
  // the closing "now" show that the unprotected words really were translated.
  EXPECT_EQ(sent.substr(4, 4), Plain(State::ToZorvek, "says"));
  EXPECT_EQ(sent.substr(sent.size() - 3), Plain(State::ToZorvek, "now"));
  EXPECT_EQ(TranslateToSend(*session_, State::None, typed), typed);
}

TEST_F(MessageTranslation, IncomingIsOneBracketWithoutTheWrapper) {
  struct Case {
    std::string received;
    bool show_original;
    std::string shown;
  };
  // Expected texts are built from the module's own output, so the cases test the bracket, the line
  // breaks and the wrapper's removal without fixing any translated spelling.
  const std::string hello = Plain(State::ToEnglish, "hello");
  const std::string world = Plain(State::ToEnglish, "world");
  // A paragraph break becomes one <br> and the newline between the paragraphs goes. The action
  // word moves in front of the bracket, yet the original line repeats it, without the wrapper.
  const Case cases[] = {
      {"hello", false, "[Translated: " + hello + "]"},
      {kHead + "hello</p>\n<p>world" + kTail, false, "[Translated: " + hello + "<br>" + world + "]"},
      {kHead + "/me hello" + kTail, false, "/me [Translated: " + hello + "]"},
      {"hello &amp; world", false, "[Translated: " + hello + " &amp; " + world + "]"},
      {kHead + "hello" + kTail, true, "[Translated: " + hello + "]<br>Original: hello"},
      {"/me hello", true, "/me [Translated: " + hello + "]<br>Original: /me hello"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateToShow(*session_, State::ToEnglish, c.received, c.show_original), c.shown) << c.received;
  }
  // With no translation set there is nothing to replace, so the result is empty rather than the
  // received text, even when the original is asked for.
  EXPECT_EQ(TranslateToShow(*session_, State::None, kHead + "hello" + kTail, true), std::nullopt);
}

TEST_F(MessageTranslation, ALongReceivedMessageIsBracketedOnce) {
  std::string text;
  while (text.size() < 30000) text += "Far <b>letters</b> &amp; tags stay. ";
  // The loop adds 36 characters at a time, so the text ends at 30,024, its trailing space
  // included.
  const std::optional<std::string> shown = TranslateToShow(*session_, State::ToEnglish, kHead + text + kTail, false);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown,
            "[Translated: " + session_->Send(State::ToEnglish, text, zorvek_purple::FindProtectedSpans(text)) + "]");
  // Searching from index 1 steps over the opening bracket at 0, so a second one anywhere would be
  // found.
  EXPECT_EQ(shown->find("[Translated: ", 1), std::string::npos);
}

TEST_F(MessageTranslation, YourOwnRoomLineComesBackAsTyped) {
  const std::string typed[] = {
      "Hello <b>room</b>, how are you?",
      "/me waves &amp; smiles &#233;",
      "read <a href='https://x.org/a'>this page</a> at https://x.org/b first",
  };
  // Recovery is given the direction the line was sent in, not its reverse.
  for (State outgoing : {State::ToZorvek, State::ToEnglish}) {
    for (const std::string& line : typed) {
      const std::string sent = TranslateToSend(*session_, outgoing, line);
      // Without this, a translation that changed nothing would let the recovery checks pass for no
      // reason.
      ASSERT_NE(sent, line);
      // The match is exact, so "&amp;" must come back named and "&#233;" numeric, each as it was
      // typed.
      EXPECT_EQ(RecoverTyped(*session_, outgoing, sent), line);
      EXPECT_EQ(RecoverTyped(*session_, outgoing, kHead + sent + kTail), line);  // as an XMPP room echoes it
    }
  }
  EXPECT_EQ(RecoverTyped(*session_, State::None, "as it went"), std::nullopt);
}

TEST_F(MessageTranslation, ARoomsNamesStayAsTypedEveryWay) {
  // As a room's own spans keep them: "bob: " leading, "#zorvek" anywhere.
  const zorvek_purple::MoreSpans names = [](std::string_view text, zorvek_bridge::Spans& spans) {
    if (text.starts_with("bob: ")) zorvek_bridge::AddSpan(spans, {0, 4});
    const std::size_t channel = text.find("#zorvek");
    // A span is a start and an end one past the last character: in the line below "#zorvek" starts
    // at 13, giving {13, 20}, while {0, 4} covers "bob:" without its space.
    if (channel != std::string_view::npos) zorvek_bridge::AddSpan(spans, {channel, channel + 7});
  };
  const std::string typed = "bob: meet in #zorvek";
  const std::string sent = TranslateToSend(*session_, State::ToZorvek, typed, names);
  EXPECT_EQ(sent, "bob: " + Plain(State::ToZorvek, "meet in ") + "#zorvek");
  EXPECT_EQ(RecoverTyped(*session_, State::ToZorvek, kHead + sent + kTail, names), typed);
  // Unlike the action word, a leading name stays inside the bracket.
  EXPECT_EQ(TranslateToShow(*session_, State::ToEnglish, kHead + sent + kTail, false, names),
            "[Translated: " + typed + "]");
  // The caller's spans add to the built-in ones: "/me " is kept although names doesn't mention it.
  EXPECT_EQ(TranslateToSend(*session_, State::ToZorvek, "/me waves in #zorvek", names),
            "/me " + Plain(State::ToZorvek, "waves in ") + "#zorvek");
}

}  // namespace
