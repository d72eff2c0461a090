// Whole messages through the real module, loaded as a bridge loads it: any
// length, hostile loads, protected spans; each result equals the module's
// rule applied to the whole text at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common_spans.h"
#include "module_loader.h"
#include "module_session.h"
#include "whole_text_rule.h"

namespace {

using zorvek_bridge::Spans;
using zorvek_bridge::State;
using zorvek_bridge_test::Bracketed;
using zorvek_bridge_test::WholeTextRule;

// Repeats the unit past the length, then cuts to exactly that many bytes, so the last copy may end
// inside a word, a tag or a character. The unit must not be empty, or the loop would not end.
std::string Repeat(std::string_view unit, std::size_t length) {
  std::string text;
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

// The text is a function, so a long load is built when a test asks for it. Where kept is null, the
// extra search for kept bytes is skipped.
struct Load {
  const char* name;
  std::function<std::string()> text;
  // Must hold, byte for byte, in what goes out (and in what is shown).
  const char* kept = nullptr;
};

// Lengths are in bytes. The entity after 8,189 ampersands fills bytes 8,189 to 8,193. The text
// with a NUL is given its length, 12, since a string made from the bare literal would end at the
// NUL after 6.
const Load kLoads[] = {
    {"empty", [] { return std::string(); }},
    {"short with markup", [] { return std::string("Hello <b>bold</b> world, <i>are</i> you there?"); }},
    {"20,000 characters with tags across every cut",
     [] { return Repeat("plain words <b>Bold words</b> and more ", 20000); }},
    {"a tag longer than a piece",
     [] { return "Read <a href='https://example.org/" + std::string(9000, 'x') + "?q=hello'>this link</a> now"; },
     "?q=hello'>"},
    {"an unclosed < before more than a piece", [] { return "Before <" + Repeat("never closed hello ", 12000); }},
    {"AT&Tsales right before a long tag",
     [] {
       // The filler is 8,180 bytes and the word after it 9, so the long tag opens at byte 8,189.
       // The ampersand in that word begins no entity.
       return Repeat("Words ", 8180) + "AT&Tsales<span class='hello' title='" + std::string(300, 'y') + "'>x</span>";
     },
     "class='hello'"},
    {"8,189 ampersands, then an entity", [] { return std::string(8189, '&') + "&#38; tail text"; }, "&#38;"},
    {"entities of every form", [] { return std::string("&eacute; &copy; &#x263A; &#x9f; &amp; &#38; caf&eacute;"); },
     "&eacute; &copy; &#x263A; &#x9f; &amp; &#38; "},
    {"a web address", [] { return std::string("see https://example.org/Some/Path?q=hello and www.Example.com ok"); },
     "https://example.org/Some/Path?q=hello"},
    {"64 KB of UTF-8 continuation bytes", [] { return Repeat("\x80\x81\xBF", 65536) + " and letters"; }},
    {"UTF-8 letters throughout", [] { return Repeat("Grüße, naïve café — ok ", 30000); }},
    {"a run of < and >", [] { return Repeat("<<>a>", 40000); }},
    {"a NUL byte inside", [] { return std::string("before\0after", 12); }},
};

class HookPipeline : public testing::TestWithParam<Load> {
 protected:
  // One session serves the whole suite, so each load also runs after others have passed through
  // the same module. The static pointer owns it until TearDownTestSuite(), which may delete a null
  // one if the start failed.
  static void SetUpTestSuite() {
    std::string error;
    session_ = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error).release();
    ASSERT_NE(session_, nullptr) << error;
  }
  static void TearDownTestSuite() { delete session_; }

  // Tags are not among these spans: the module keeps them by its own rule, while entities and
  // addresses have to be pointed out to it.
  static Spans CommonSpans(std::string_view text) {
    Spans spans;
    zorvek_bridge::AddEntities(text, spans);
    zorvek_bridge::AddUrls(text, spans);
    return spans;
  }

  static zorvek_bridge::ModuleSession* session_;
};

zorvek_bridge::ModuleSession* HookPipeline::session_ = nullptr;

TEST_P(HookPipeline, SendsTheWholeTextByTheModulesRule) {
  const std::string text = GetParam().text();
  const Spans spans = CommonSpans(text);
  // The spans for the way back are found afresh in the sent text, as a receiver has nothing else
  // to go by. This works because protected bytes cross unchanged and at the same offsets.
  const std::string sent = session_->Send(State::ToZorvek, text, spans);
  EXPECT_EQ(sent, WholeTextRule(text, spans, zorvek::kToZorvekTable));
  if (GetParam().kept != nullptr) {
    EXPECT_NE(sent.find(GetParam().kept), std::string::npos);
  }
  // The other direction takes it back to what was typed.
  EXPECT_EQ(session_->Send(State::ToEnglish, sent, CommonSpans(sent)), text);
}

TEST_P(HookPipeline, ShowsAReceivedTextInOneBracket) {
  const std::string text = GetParam().text();
  const Spans spans = CommonSpans(text);
  const std::optional<std::string> shown = session_->Receive(State::ToEnglish, text, spans);
  // Holds for the empty load too: with a direction chosen there is a value to show, a bracket
  // around nothing.
  ASSERT_TRUE(shown.has_value());
  // A text longer than one piece must still come out in a single bracket, not one for each piece.
  EXPECT_EQ(*shown, Bracketed(WholeTextRule(text, spans, zorvek::kToEnglishTable)));
  if (GetParam().kept != nullptr) {
    EXPECT_NE(shown->find(GetParam().kept), std::string::npos);
  }
  // What a friend sent in Zorvek reads as typed.
  const std::string sent = session_->Send(State::ToZorvek, text, spans);
  EXPECT_EQ(session_->Receive(State::ToEnglish, sent, CommonSpans(sent)), Bracketed(text));
}

// GoogleTest takes no spaces or punctuation in a parameter's name, so they are dropped: "a web
// address" becomes "awebaddress". Two loads whose names differ only in such characters would
// clash.
INSTANTIATE_TEST_SUITE_P(Loads, HookPipeline, testing::ValuesIn(kLoads), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) {
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) name += *c;
  }
  return name;
});

TEST(HookPipelineSpans, ProtectedBytesComeBackAtTheirPlaces) {
  std::string error;
  auto session = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
  ASSERT_NE(session, nullptr) << error;
  // On IRC "<" and ">" are text: protected, every letter between them is translated.
  const std::string text = "I <3 you, a<b and c>d";
  // One span for each angle bracket, one byte long. Without them, the stretch from a<b to c>d
  // would be taken for a tag and its letters kept.
  Spans spans;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '<' || text[at] == '>') spans.push_back({at, at + 1});
  }
  const std::string sent = session->Send(State::ToZorvek, text, spans);
  EXPECT_EQ(sent, "O <3 ngx, q<w qfr e>r");
  // The spans made for the typed text fit the sent one as well, since each letter is replaced by
  // one letter and no byte moves.
  EXPECT_EQ(session->Receive(State::ToEnglish, sent, spans), "[Translated: " + text + "]");
  // Bytes given for a text of another length are fitted to this one.
  using zorvek_bridge::ProtectedBytes;
  // Marks for 200 bytes are cut to the 6 there are, so 1 to 190 protects what 1 to 6 does.
  EXPECT_EQ(session->Send(State::ToZorvek, "abcdef", ProtectedBytes(200, {{1, 190}})),
            session->Send(State::ToZorvek, "abcdef", Spans{{1, 6}}));
  // Marks for 2 bytes are extended with unprotected ones, so only the second letter is kept.
  EXPECT_EQ(session->Receive(State::ToEnglish, "abcdef", ProtectedBytes(2, {{1, 2}})),
            session->Receive(State::ToEnglish, "abcdef", Spans{{1, 2}}));
  // With None nothing is touched and nothing is shown.
  EXPECT_EQ(session->Send(State::None, text, spans), text);
  // No value, rather than the text itself, tells the caller that there is nothing to show in place
  // of the message.
  EXPECT_EQ(session->Receive(State::None, text, spans), std::nullopt);
}

}  // namespace
