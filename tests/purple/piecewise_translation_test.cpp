// The bridge's translation pipeline against the real module, loaded as the
// bridge loads it: long messages in pieces, entities kept intact.
#include "piecewise_translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zorvek_purple::TranslateIncoming;
using zorvek_purple::TranslateOutgoing;

// Like the bridge's host object, only acknowledges translated messages.
class AcknowledgingHost final : public PluginHost {
 public:
  void HostReserved() override {}
  int32_t ShowCommandReply(const char*) override { return 0; }
  // A translation counts as shown here without being displayed, so the tests judge only the
  // strings the two pipeline functions return.
  int32_t ShowTranslatedIM(char*) override { return zorvek_purple::kTranslationShown; }
};

class PiecewiseTranslation : public testing::Test {
 protected:
  // One module serves the whole suite, so its settings carry over from test to test. The raw
  // static pointer takes ownership through release(), and a failed load stops here before
  // Initialize is reached.
  static void SetUpTestSuite() {
    std::string error;
    module_ = zorvek_host::LoadedModule::Load(zorvek_host::ModuleBesideExecutable(), error).release();
    ASSERT_NE(module_, nullptr) << error;
    module_->Entry().Initialize(0, &host_);
  }
  static void TearDownTestSuite() {
    // Shutdown has to come first, because it is called through the module that the next line
    // deletes.
    module_->Entry().Shutdown();
    delete module_;
  }

  // ASSERT_EQ leaves only this helper on failure: the calling test is marked failed but runs on.
  void Set(const char* command, const char* state) { ASSERT_EQ(Entry().OnUserCommand(command, state), 1); }
  const zorvek_host::EntryPoints& Entry() { return module_->Entry(); }

  static zorvek_host::LoadedModule* module_;
  static AcknowledgingHost host_;
};

zorvek_host::LoadedModule* PiecewiseTranslation::module_ = nullptr;
AcknowledgingHost PiecewiseTranslation::host_;

// 20,000 characters with bold pairs throughout, so that tags fall near the
// cuts at 8191 and 16382.
std::string LongMessage() {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += i % 9 == 0 ? "<b>Bold words</b> " : "plain words ";
  // The pattern repeats every 114 characters, so the cut at 20000 falls 50 into a repeat, within
  // "plain words", and no tag is left open at the end.
  return text.substr(0, 20000);
}

// The text between the brackets of each "[Translated: ...]" part, joined.
std::string Unbracketed(const std::string& shown, int& parts) {
  const std::string open = "[Translated: ";
  std::string inner;
  std::size_t at = 0;
  parts = 0;
  while (at < shown.size()) {
    // EXPECT rather than ASSERT, since gtest's fatal checks need a function that returns void.
    EXPECT_EQ(shown.compare(at, open.size(), open), 0) << "at " << at;
    std::size_t next = shown.find(open, at + open.size());
    if (next == std::string::npos) next = shown.size();
    EXPECT_EQ(shown[next - 1], ']');
    // Drops the 13-character opening and the closing bracket. For "[Translated: ab][Translated:
    // c]", at is 0 and next is 16, so two characters from 13 on, "ab", are kept.
    inner += shown.substr(at + open.size(), next - 1 - at - open.size());
    at = next;
    ++parts;
  }
  return inner;
}

TEST_F(PiecewiseTranslation, LongMessageGoesOutWholeAndComesBackInBracketedParts) {
  const std::string typed = LongMessage();
  Set("zorvek_out", "2");
  const std::string sent = TranslateOutgoing(Entry(), "friend", typed);
  // The tag checks below use the same offsets in both strings, which works only while the lengths
  // match.
  ASSERT_EQ(sent.size(), typed.size());
  EXPECT_NE(sent, typed);
  // Every tag where it was, whole: no piece was cut inside one.
  for (std::size_t tag = typed.find('<'); tag != std::string::npos; tag = typed.find('<', tag + 1)) {
    const std::size_t end = typed.find('>', tag);
    ASSERT_EQ(sent.compare(tag, end + 1 - tag, typed, tag, end + 1 - tag), 0) << "tag at " << tag;
  }

  Set("zorvek_in", "1");
  const std::optional<std::string> shown = TranslateIncoming(Entry(), "you", sent);
  ASSERT_TRUE(shown.has_value());
  int parts = 0;
  EXPECT_EQ(Unbracketed(*shown, parts), typed);
  // Cuts at 8191 and 16382 leave pieces of 8191, 8191 and 3618 characters.
  EXPECT_EQ(parts, 3);
  // Back to "0" for the tests that share this module; NoneLeavesTheMessageAsItCame sets no state
  // of its own.
  Set("zorvek_out", "0");
  Set("zorvek_in", "0");
}

TEST_F(PiecewiseTranslation, EntitiesComeBackAsTyped) {
  const std::string typed = "Tom &amp; Jerry &lt;3 &quot;hi&quot;";
  Set("zorvek_out", "2");
  const std::string sent = TranslateOutgoing(Entry(), "friend", typed);
  EXPECT_NE(sent, typed);
  EXPECT_NE(sent.find("&amp;"), std::string::npos);
  EXPECT_NE(sent.find("&lt;3 &quot;"), std::string::npos);
  Set("zorvek_in", "1");
  // Comparing the optional directly makes an empty result a plain mismatch, with no dereference.
  EXPECT_EQ(TranslateIncoming(Entry(), "you", sent), "[Translated: " + typed + "]");
  Set("zorvek_out", "0");
  Set("zorvek_in", "0");
}

TEST_F(PiecewiseTranslation, NoneLeavesTheMessageAsItCame) {
  const std::string typed = "Keep &#38; this <b>as</b> it is";
  EXPECT_EQ(TranslateOutgoing(Entry(), "friend", typed), typed);
  EXPECT_EQ(TranslateIncoming(Entry(), "you", typed), std::nullopt);
  EXPECT_EQ(TranslateIncoming(Entry(), "you", LongMessage()), std::nullopt);
}

TEST_F(PiecewiseTranslation, ReceivedXhtmlIsBracketedWithoutItsWrapper) {
  Set("zorvek_in", "2");
  const std::optional<std::string> shown =
      TranslateIncoming(Entry(), "you",
                        "<html xmlns='http://jabber.org/protocol/xhtml-im'><body xmlns='http://www.w3.org/1999/xhtml'>"
                        "<p><span style='font-weight: bold;'>a</span></p></body></html>");
  ASSERT_TRUE(shown.has_value());
  // Only the markup around the letter is checked, not what the letter became. The paragraph tag
  // must be gone along with html and body.
  EXPECT_TRUE(shown->starts_with("[Translated: <span style='font-weight: bold;'>"));
  EXPECT_TRUE(shown->ends_with("</span>]"));
  Set("zorvek_in", "0");
}

}  // namespace
