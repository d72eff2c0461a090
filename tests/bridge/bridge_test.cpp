// The client-neutral bridge through the real module: nothing goes out as
// typed where a translation was chosen and cannot be made, the conversation
// is told once, a module put in place is used at once, and each
// conversation's state reads the same in every client.
#include "bridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "map_storage.h"
#include "module_loader.h"

namespace {

using zorvek_bridge::Bridge;
using zorvek_bridge::ConversationState;
using zorvek_bridge::Settings;
using zorvek_bridge::Standing;
using zorvek_bridge::State;

// Each phrase is looked for in a notice: the first two where a message is refused, the third where
// a received one stays untranslated.
const zorvek_bridge::ClientWords kWords{"set the path", "choose Send as typed", "choose Show as received"};

// A bridge whose only place for the module is `place`, which the test fills or empties.
class BridgeTest : public testing::Test {
 protected:
  // Each test begins with place_ named but empty, so the bridge has no module to load until
  // PutModule() runs.
  void SetUp() override {
    // A folder of each test's own: CTest runs them side by side.
    folder_ = std::filesystem::path(testing::TempDir()) /
              (std::string("bridge_test_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that stopped before TearDown() may have left a module here, and a test that expects an
    // empty place would then find it.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    place_ = folder_ / zorvek_host::ModuleFileName();
    // The lambda hands out a path, whether or not a file lies there, so a test can change what is
    // in place while the bridge lives.
    bridge_ = std::make_unique<Bridge>(
        storage_, std::make_shared<zorvek_bridge::ModuleOnDemand>([this] { return std::vector{place_}; }), kWords);
  }
  void TearDown() override {
    // The bridge goes first and takes its loaded module with it: a system that locks loaded
    // libraries would not let the folder be removed before that.
    bridge_.reset();
    std::filesystem::remove_all(folder_);
  }
  void PutModule(const std::filesystem::path& module = zorvek_host::ModuleBesideExecutable()) {
    std::filesystem::copy_file(module, place_, std::filesystem::copy_options::overwrite_existing);
  }

  std::filesystem::path folder_;
  std::filesystem::path place_;
  // Declared before bridge_, which writes its settings here, so that it is destroyed after the
  // bridge.
  MapStorage storage_;
  std::unique_ptr<Bridge> bridge_;
};

TEST(IndicatorText, EveryStanding) {
  struct Case {
    ConversationState state;
    const char* text;
  };
  // The incoming state comes first, the outgoing one second. Either outgoing translation reads as
  // sending, and kCannotRun wins over the directions chosen.
  const Case cases[] = {
      {{{State::None, State::None}, Standing::kOff}, "Zorvek: off"},
      {{{State::None, State::ToZorvek}, Standing::kOn}, "Zorvek: sending"},
      {{{State::None, State::ToEnglish}, Standing::kOn}, "Zorvek: sending"},
      {{{State::ToEnglish, State::None}, Standing::kOn}, "Zorvek: receiving"},
      {{{State::ToEnglish, State::ToZorvek}, Standing::kOn}, "Zorvek: both ways"},
      {{{State::None, State::ToZorvek}, Standing::kCannotRun}, "Zorvek: cannot run"},
      {{{State::ToEnglish, State::None}, Standing::kCannotRun}, "Zorvek: cannot run"},
  };
  for (const Case& c : cases) EXPECT_EQ(zorvek_bridge::IndicatorText(c.state), c.text);
}

// The place stays empty here, and bob has no settings: both directions default to None, so a
// missing module is no reason to refuse or to give a notice.
TEST_F(BridgeTest, NoneNeedsNoModuleAndTellsNothing) {
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOff);
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Hello <b>bob</b>", {});
  EXPECT_TRUE(sent.send);
  EXPECT_EQ(sent.text, "Hello <b>bob</b>");
  const zorvek_bridge::IncomingAnswer received = bridge_->OnIncoming("bob", "Itssg", {});
  // No value in shown means that the client displays the message as it came.
  EXPECT_EQ(received.shown, std::nullopt);
  EXPECT_EQ(received.notice, std::nullopt);
}

TEST_F(BridgeTest, WithoutTheModuleNothingGoesOutAndTheConversationIsToldOnce) {
  // Bob translates both ways and carol only what she receives, so the notices below are checked
  // with and without an outgoing translation.
  bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
  bridge_->Choose("carol", {State::ToEnglish, State::None});
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kCannotRun);
  EXPECT_EQ(bridge_->StateOf("carol").standing, Standing::kCannotRun);

  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Secret plans", {});
  EXPECT_FALSE(sent.send);
  // The typed words come back in the notice alone; the text to send is left empty.
  EXPECT_EQ(sent.text, "");
  EXPECT_TRUE(sent.notice.starts_with("Not sent: Zorvek cannot run: ")) << sent.notice;
  // The notice must name the place that was tried and give both ways out: setting the path, or
  // sending as typed.
  EXPECT_NE(sent.notice.find(place_.string()), std::string::npos) << sent.notice;
  EXPECT_NE(sent.notice.find("set the path"), std::string::npos) << sent.notice;
  EXPECT_NE(sent.notice.find("choose Send as typed"), std::string::npos) << sent.notice;
  EXPECT_TRUE(sent.notice.ends_with("As typed: Secret plans")) << sent.notice;
  // A second message is refused as well: each one says what it held.
  EXPECT_TRUE(bridge_->OnOutgoing("bob", "More plans", {}).notice.ends_with("As typed: More plans"));

  // Received: shown as they came, with one notice for each conversation.
  for (const char* key : {"bob", "carol"}) {
    const zorvek_bridge::IncomingAnswer first = bridge_->OnIncoming(key, "Itssg", {});
    EXPECT_EQ(first.shown, std::nullopt);
    ASSERT_TRUE(first.notice.has_value()) << key;
    EXPECT_TRUE(first.notice->starts_with("Received messages are not translated: Zorvek cannot run: "))
        << *first.notice;
    EXPECT_NE(first.notice->find("choose Show as received"), std::string::npos) << *first.notice;
    // The same conversation gets no second notice, while carol still gets her first after bob has
    // had his.
    EXPECT_EQ(bridge_->OnIncoming(key, "Itssg", {}).notice, std::nullopt) << key;
  }

  // Commands say why they cannot run and change nothing.
  const zorvek_bridge::CommandAnswer command = bridge_->OnCommand("bob", "zorvek_out", "0");
  // The command counts as handled although it failed, so it is still recognised as one of the
  // module's when no module can run.
  EXPECT_TRUE(command.handled);
  EXPECT_TRUE(command.failed);
  EXPECT_FALSE(command.changed);
  ASSERT_EQ(command.lines.size(), 1u);
  EXPECT_TRUE(command.lines[0].starts_with("Zorvek cannot run: ")) << command.lines[0];
  // The argument 0 would have turned sending off; both directions must still be as chosen above.
  EXPECT_EQ(bridge_->SettingsOf("bob"), (Settings{State::ToEnglish, State::ToZorvek}));
}

TEST_F(BridgeTest, AModulePutInPlaceIsUsedAtTheNextMessage) {
  bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
  // These calls fail before the module is there, so a failure that was remembered for good would
  // show in the checks after PutModule().
  EXPECT_FALSE(bridge_->OnOutgoing("bob", "Hello", {}).send);
  EXPECT_TRUE(bridge_->OnIncoming("bob", "Itssg", {}).notice.has_value());
  EXPECT_TRUE(bridge_->ModuleStatus().starts_with("Zorvek cannot run: "));

  PutModule();
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Hello", {});
  EXPECT_TRUE(sent.send);
  EXPECT_EQ(sent.text, "Itssg");
  // The cipher swaps letter for letter: Hello goes out as Itssg, and Itssg received reads as Hello
  // again.
  EXPECT_EQ(bridge_->OnIncoming("bob", "Itssg", {}).shown, "[Translated: Hello]");
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOn);
  EXPECT_EQ(bridge_->ModuleStatus(), "user_zorvek is loaded from " + place_.string() + ".");

  // Once it goes again, the conversation is told again.
  bridge_->ModulePlacesChanged();  // unloads it, so that the file can go
  std::filesystem::remove(place_);
  EXPECT_FALSE(bridge_->OnOutgoing("bob", "Hello", {}).send);
  // Bob was already told once above. The module ran in between, which makes a new notice due.
  EXPECT_TRUE(bridge_->OnIncoming("bob", "Itssg", {}).notice.has_value());
}

TEST_F(BridgeTest, APathChangeLoadsNothingUntilItIsNeeded) {
  PutModule();
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOff);  // None: the module was not even tried
  // Nothing has loaded the file yet, so it can be removed without unloading first.
  std::filesystem::remove(place_);
  // With the file gone, a load tried at one of these changes could only fail. The status asked for
  // after the file is back must report it loaded all the same.
  for (int keystroke = 0; keystroke < 3; ++keystroke) bridge_->ModulePlacesChanged();
  PutModule();
  EXPECT_TRUE(bridge_->ModuleStatus().starts_with("user_zorvek is loaded from ")) << bridge_->ModuleStatus();
}

TEST_F(BridgeTest, AMessageTheModuleSpoilsIsRefusedNotSentAsTyped) {
  // The other library takes its extension from place_, since that differs by platform. It does
  // load: the notice below says that the message could not be translated, not that Zorvek cannot
  // run.
  PutModule(zorvek_host::ModuleBesideExecutable().parent_path() / ("shortening_module" + place_.extension().string()));
  bridge_->Choose("bob", {State::None, State::ToZorvek});
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Secret plans", {});
  EXPECT_FALSE(sent.send);
  EXPECT_TRUE(sent.notice.starts_with("Not sent: Zorvek could not translate it: ")) << sent.notice;
  EXPECT_TRUE(sent.notice.ends_with("As typed: Secret plans")) << sent.notice;
}

TEST_F(BridgeTest, CommandsShowTheModulesRepliesAndKeepWhatItSet) {
  PutModule();
  zorvek_bridge::CommandAnswer answer = bridge_->OnCommand("bob", "zorvek_out", "2");
  EXPECT_TRUE(answer.handled);
  EXPECT_FALSE(answer.failed);
  EXPECT_TRUE(answer.changed);
  EXPECT_EQ(answer.lines, std::vector<std::string>{"Translation output set to: To Zorvek (assume from English)"});
  // The command's effect is stored under the conversation's key, with the untouched incoming
  // direction written as 0.
  EXPECT_EQ(storage_.values["bob"], "in:0 out:2");

  // Another conversation's query shows its own setting, in lines.
  answer = bridge_->OnCommand("carol", "ZORVEK_OUT", nullptr);
  EXPECT_FALSE(answer.changed);
  EXPECT_EQ(answer.lines,
            (std::vector<std::string>{"Output translation is: None",
                                      "Use an argument with this command to set the translation method."}));

  // A bad argument is an error, and changes nothing.
  answer = bridge_->OnCommand("bob", "zorvek_out", "7");
  EXPECT_TRUE(answer.failed);
  EXPECT_FALSE(answer.changed);
  EXPECT_EQ(answer.lines.front(), "7 is not a valid translation state. Valid states are:");
  // The heading, then one line for each of the three valid states.
  EXPECT_EQ(answer.lines.size(), 4u);
  EXPECT_EQ(bridge_->SettingsOf("bob").outgoing, State::ToZorvek);

  // The state the module holds follows the conversation a message is for.
  EXPECT_EQ(bridge_->OnOutgoing("carol", "Hello", {}).text, "Hello");
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
  // This name is neither of the two commands, so it is left unhandled.
  EXPECT_FALSE(bridge_->OnCommand("bob", "zorvek", "1").handled);
}

TEST_F(BridgeTest, TheOriginalFollowsWhenTheConversationShowsIt) {
  PutModule();
  bridge_->Choose("bob", {State::ToEnglish, State::None, true});
  // The third setting is stored only when it is on: the commands test above has no such part in
  // its stored value.
  EXPECT_EQ(storage_.values["bob"], "in:1 out:0 original:1");
  EXPECT_EQ(bridge_->OnIncoming("bob", "Itssg", {}).shown, "[Translated: Hello] Original: Itssg");
  // Carol has no settings, so bob's choice must not reach her messages.
  EXPECT_EQ(bridge_->OnIncoming("carol", "Itssg", {}).shown, std::nullopt);
}

TEST(ReplyLines, OneForEachBreak) {
  // A break at the end closes the last line and does not start an empty one, but two breaks in a
  // row keep the empty line between them. An empty reply gives no lines at all.
  EXPECT_EQ(zorvek_bridge::ReplyLines("a<br>b<br>"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(zorvek_bridge::ReplyLines("a<br><br>b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(zorvek_bridge::ReplyLines(""), std::vector<std::string>{});
}

}  // namespace
