// OnSendIM and OnReceiveIM, through the loaded module.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "module_under_test.h"

namespace zorvek_test {
namespace {

// English and its Zorvek form under the module's alphabet; the tags and the
// characters around them stay as they are.
const std::string English = "Hello <b>World</b>, <font color=\"red\">big</font> 42!";
// Letters swap one for one and keep their case, so "Hello" becomes "Itssg" at the same length.
// Digits and punctuation pass through, and so do "font" and "red", because they sit inside a tag.
const std::string Zorvek = "Itssg <b>Vgksr</b>, <font color=\"red\">wou</font> 42!";

using HookTest = ModuleTest;

TEST_F(HookTest, WithBothSettingsNoneMessagesAreUntouched) {
  int32_t result = -1;
  EXPECT_EQ(Send(English, &result), English);
  EXPECT_EQ(result, ZORVEK_SEND_DONE);
  EXPECT_EQ(Receive(English, &result), English);
  EXPECT_EQ(result, ZORVEK_RECEIVE_NOT_SHOWN);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(HookTest, SendRewritesInPlaceKeepingLengthAndTags) {
  Command("zorvek_out", "2");
  int32_t result = -1;
  EXPECT_EQ(Send(English, &result), Zorvek);
  EXPECT_EQ(result, ZORVEK_SEND_DONE);
  // Switching the setting on the loaded module reverses the mapping for the next send, so the two
  // strings must be exact inverses.
  Command("zorvek_out", "1");
  EXPECT_EQ(Send(Zorvek), English);
  EXPECT_TRUE(host.shown.empty()) << "sending shows nothing";
}

TEST_F(HookTest, ReceiveShowsTheBracketedTranslationInTheHostsBuffer) {
  struct Case {
    const char* setting;
    std::string message;
    std::string shown;
  };
  // The last two rows hold nothing to translate: an empty message still gives the 14 characters of
  // "[Translated: ]", and a lone tag is bracketed unchanged.
  const Case cases[] = {
      {"1", Zorvek, "[Translated: " + English + "]"},
      {"2", English, "[Translated: " + Zorvek + "]"},
      {"1", "", "[Translated: ]"},
      {"2", "<br>", "[Translated: <br>]"},
  };
  for (const Case& c : cases) {
    Command("zorvek_in", c.setting);
    // The host outlives each case, so without this the second case would find two entries and fail
    // the size check.
    host.shown.clear();
    // Receive returns the buffer after the hook, while host.shown holds the text as it was during
    // the call; both must match.
    EXPECT_EQ(Receive(c.message), c.shown);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], c.shown);
  }
}

TEST_F(HookTest, ReceiveReturnsExactlyWhatTheHostReturned) {
  Command("zorvek_in", "1");
  for (const int32_t value : {0, 1, -1, 7, INT32_MAX, INT32_MIN}) {
    host.shown_result = value;
    // This starting value is not among the tested ones, so a result that was never stored cannot
    // pass by chance.
    int32_t result = 0x5a5a;
    Receive("abc", &result);
    EXPECT_EQ(result, value);
  }
}

TEST_F(HookTest, BothHooksCanUseTheSameDirection) {
  SetBoth("2", "2");
  EXPECT_EQ(Send(English), Zorvek);
  EXPECT_EQ(Receive(English), "[Translated: " + Zorvek + "]");
  SetBoth("1", "1");
  EXPECT_EQ(Send(Zorvek), English);
  EXPECT_EQ(Receive(Zorvek), "[Translated: " + English + "]");
}

// The hooks write nothing past what the contract allows: the message and its
// terminator when sending, 14 characters more when receiving.
TEST_F(HookTest, WritesStayWithinTheMessageAndItsGrowth) {
  SetBoth("2", "2");
  // 8191 is the longest message that is not cut; a longer one would break the exact length check
  // below.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{8191}}) {
    const std::string message(length, 'a');
    constexpr char Guard = '\x7f';
    for (const bool receiving : {false, true}) {
      // With the 14 characters of growth, a 40-character message may fill 41 bytes when sent and
      // 55 when received.
      const std::size_t allowed = length + 1 + (receiving ? ZORVEK_RECEIVE_GROWTH : 0);
      // The 64 extra bytes hold a value that is neither a terminator nor a letter, so a stray
      // write of either shows up.
      std::vector<char> buffer(allowed + 64, Guard);
      std::memcpy(buffer.data(), message.c_str(), length + 1);
      if (receiving) {
        Entry().OnReceiveIM("friend", buffer.data());
      } else {
        Entry().OnSendIM("friend", buffer.data());
      }
      // Equality also demands that the whole allowance is used: an empty received message must end
      // up as 14 characters and a terminator.
      EXPECT_EQ(std::strlen(buffer.data()) + 1, allowed) << length;
      for (std::size_t i = allowed; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], Guard) << "byte " << i << " written, message of " << length
                                    << (receiving ? " received" : " sent");
      }
    }
  }
}

TEST_F(HookTest, MessagesPastTheCapAreCutTo8191Characters) {
  SetBoth("2", "2");
  const std::string message(10000, 'a');
  EXPECT_EQ(Send(message), std::string(8191, 'q'));
  // The cut applies to the message before the brackets are added, so the shown text is 8205
  // characters long.
  EXPECT_EQ(Receive(message), "[Translated: " + std::string(8191, 'q') + "]");
}

}  // namespace
}  // namespace zorvek_test
