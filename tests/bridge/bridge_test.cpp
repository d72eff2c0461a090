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

#include "bridge_fixture.h"

namespace {

using zorvek_bridge::Bridge;
using zorvek_bridge::ConversationState;
using zorvek_bridge::Settings;
using zorvek_bridge::Standing;
using zorvek_bridge::State;

using BridgeTest = BridgeOnModuleFile;

// The standing outranks the settings: the last two cases have a direction switched on, yet
// kCannotRun gives the same words for both. In the kOn cases the two states choose the words,
// received text first and sent text second. Sending reads the same whether the target is Zorvek or
// English, so {None, ToEnglish} is "sending" too.
TEST(IndicatorText, EveryStanding) {
  struct Case {
    ConversationState state;
    const char* text;
  };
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

// The fixture's folder is empty here, so a bridge that wanted the module for a conversation set to
// None would refuse the message. The markup in the text must come back byte for byte, and received
// text gives neither a replacement nor a notice.
TEST_F(BridgeTest, NoneNeedsNoModuleAndTellsNothing) {
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOff);
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Hello <b>bob</b>", {});
  EXPECT_TRUE(sent.send);
  EXPECT_EQ(sent.text, "Hello <b>bob</b>");
  const zorvek_bridge::IncomingAnswer received = bridge_->OnIncoming("bob", "Itssg", {});
  EXPECT_EQ(received.shown, std::nullopt);
  EXPECT_EQ(received.notice, std::nullopt);
}

// Two conversations share one bridge and so one missing module, but they are told separately. Bob
// has both directions on and carol the incoming one alone, which shows that the refusal of a sent
// message and the notice about received ones are kept apart.
TEST_F(BridgeTest, WithoutTheModuleNothingGoesOutAndTheConversationIsToldOnce) {
  bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
  bridge_->Choose("carol", {State::ToEnglish, State::None});
  // Not tried yet: the indicator starts no load, and knows of no problem.
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOn);

  // This is the first call here that needs the module, so it is the one that tries the load and
  // fails. The typed words must come back inside the notice, since text stays empty and the user
  // would otherwise lose them.
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Secret plans", {});
  EXPECT_FALSE(sent.send);
  EXPECT_EQ(sent.text, "");
  // One short line: the places looked in are the status's to list.
  EXPECT_EQ(sent.notice, "Not sent: Zorvek cannot run (module not found; see the status). As typed: Secret plans");
  // One failed load counts for the whole bridge: carol reads kCannotRun as well, though nothing
  // was sent or received in her conversation yet.
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kCannotRun);
  EXPECT_EQ(bridge_->StateOf("carol").standing, Standing::kCannotRun);
  // A second message is refused as well: each one says what it held.
  EXPECT_TRUE(bridge_->OnOutgoing("bob", "More plans", {}).notice.ends_with("As typed: More plans"));

  // Received: shown as they came, with one notice for each conversation.
  for (const char* key : {"bob", "carol"}) {
    // The two refusals bob was told of when sending do not use up his notice for received text,
    // and bob's notice does not use up carol's. A null shown means that the client displays the
    // message as it came.
    const zorvek_bridge::IncomingAnswer first = bridge_->OnIncoming(key, "Itssg", {});
    EXPECT_EQ(first.shown, std::nullopt);
    EXPECT_EQ(first.notice,
              "Received messages are not translated: Zorvek cannot run (module not found; see the "
              "status).")
        << key;
    EXPECT_EQ(bridge_->OnIncoming(key, "Itssg", {}).notice, std::nullopt) << key;
  }

  // The status has the whole of it: every place, and the ways out.
  const std::string status = bridge_->ModuleStatus();
  // The short notices above leave out the path; the status has to name the very file looked for.
  // The two phrases checked after it are from the fixture's kWords, so the ways out are told in
  // the client's own words.
  EXPECT_NE(status.find(place_.string()), std::string::npos) << status;
  EXPECT_NE(status.find("set the path"), std::string::npos) << status;
  EXPECT_NE(status.find("choose Send as typed"), std::string::npos) << status;
}

// A choice must not depend on the module being there. If it were dropped, the conversation would
// stay at None and the next message would go out as typed, which is what the user had just asked
// to prevent.
TEST_F(BridgeTest, AChoiceMadeWhileTheModuleCannotRunIsKeptAndHoldsMessagesBack) {
  zorvek_bridge::CommandAnswer answer = bridge_->OnCommand("bob", "zorvek_out", "2");
  EXPECT_TRUE(answer.handled);
  EXPECT_FALSE(answer.failed);
  EXPECT_TRUE(answer.changed);
  EXPECT_EQ(answer.lines, (std::vector<std::string>{
                              "Translation output set to: To Zorvek (assume from English)",
                              "Zorvek cannot run (module not found; see the status): what you send here is held "
                              "back, not sent, until it runs."}));
  // The stored form holds the states as digits: 0 for None, 1 for ToEnglish, 2 for ToZorvek. It is
  // written although the module could not confirm the change.
  EXPECT_EQ(storage_.values["bob"], "in:0 out:2");
  // A null argument asks for the setting instead of changing it, and the command's name is matched
  // whatever its case. The answer comes although no module is in place.
  answer = bridge_->OnCommand("bob", "ZORVEK_IN", nullptr);
  EXPECT_FALSE(answer.changed);
  EXPECT_EQ(answer.lines.front(), "Input translation is: None");

  // The same bridge is used before and after the module arrives, so a failed load must not be
  // final: the kept choice first holds "Secret plans" back, then translates "Hello" without being
  // made again.
  EXPECT_FALSE(bridge_->OnOutgoing("bob", "Secret plans", {}).send);
  PutModule();
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
  EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_out", nullptr).lines.front(),
            "Output translation is: To Zorvek (assume from English)");
}

// A typing slip must leave the conversation as it was. If "2x" or "abc" were read as 0,
// translation would be switched off unnoticed and the following messages would go out as typed.
TEST_F(BridgeTest, OnlyAStateDigitIsATranslationCommandsArgument) {
  bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
  // With the module and without: the bridge reads the argument, not the module.
  for (const bool with_module : {false, true}) {
    if (with_module) PutModule();
    // Several of these would get through a lenient number reader: "2x" starts with a valid 2, "02"
    // and "+1" have the values 2 and 1, and "0x2" is 2 in hexadecimal. The rule is one digit and
    // nothing else, so they are refused.
    for (const char* typed : {"abc", "on", "2x", "0x2", "1 2", "+1", "-0", "02", "\x01\x02"}) {
      const zorvek_bridge::CommandAnswer answer = bridge_->OnCommand("bob", "zorvek_out", typed);
      EXPECT_TRUE(answer.handled) << typed;
      EXPECT_TRUE(answer.failed) << typed;
      EXPECT_FALSE(answer.changed) << typed;
      // Four lines are the refusal itself and one for each of the three states, so index 3 is the
      // line for state 2. The size is asserted, not just expected, because the next check indexes
      // into the vector.
      ASSERT_EQ(answer.lines.size(), 4u) << typed;
      EXPECT_EQ(answer.lines[3], "2 - To Zorvek (assume from English)");
      EXPECT_EQ(bridge_->SettingsOf("bob"), (Settings{State::ToEnglish, State::ToZorvek})) << typed;
    }
    EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_in", "abc").lines.front(),
              "abc is not a valid translation state. Valid states are:");
    // Control bytes typed by the user are not echoed back raw: two of them become two question
    // marks.
    EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_in", "\x01\x02").lines.front(),
              "?? is not a valid translation state. Valid states are:");
    // A long argument is cut in the reply: of 40 letters the first 32 are shown, followed by three
    // dots.
    EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_in", std::string(40, 'x').c_str()).lines.front(),
              std::string(32, 'x') + "... is not a valid translation state. Valid states are:");
    // Spaces and tabs around the digit are the typing's, not the value's.
    EXPECT_TRUE(bridge_->OnCommand("bob", "zorvek_in", " \t0 ").changed);
    EXPECT_EQ(bridge_->SettingsOf("bob").incoming, State::None);
    // The accepted 0 above set received text to None. Both directions are put back, or the next
    // pass would find other settings than the pair it compares with after each refused argument.
    bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
    // An argument of nothing but spaces counts as none at all, so it shows the setting and changes
    // nothing.
    EXPECT_FALSE(bridge_->OnCommand("bob", "zorvek_in", "  ").changed);
  }
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
}

// The result has two parts that must be read together: valid with no state means "show the
// setting", valid with a state means "set it", and not valid means "refuse". A caller that looked
// at the state alone would take a mistyped "2x" for a query.
TEST(ReadStateArgument, DigitsAloneSetAStateNothingShowsIt) {
  struct Case {
    const char* typed;
    bool valid;
    std::optional<State> state;
  };
  // Spaces and tabs are trimmed but a line break is not, so " 2\t" gives ToZorvek while "\n1" is
  // refused. "3" is the first digit past the last state.
  const Case cases[] = {
      {nullptr, true, std::nullopt}, {"", true, std::nullopt},      {" \t", true, std::nullopt},
      {"0", true, State::None},      {"1", true, State::ToEnglish}, {" 2\t", true, State::ToZorvek},
      {"3", false, std::nullopt},    {"2x", false, std::nullopt},   {"0x2", false, std::nullopt},
      {"on", false, std::nullopt},   {"1 2", false, std::nullopt},  {"\n1", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const zorvek_bridge::StateArgument read = zorvek_bridge::ReadStateArgument(c.typed);
    EXPECT_EQ(read.valid, c.valid) << (c.typed ? c.typed : "null");
    EXPECT_EQ(read.state, c.state) << (c.typed ? c.typed : "null");
  }
}

// After a rename the old name must hold nothing, so that somebody who takes it later does not
// inherit the settings. The new name's own choice wins over the one carried along, and the line
// names what was dropped, so the loss is not silent.
TEST_F(BridgeTest, SettingsFollowARenameAndANameWithItsOwnKeepsThem) {
  // An empty optional means that Choose is not called for that name, while Settings{} means that
  // it is called with everything off. The third case uses the latter: a choice of "off" moves
  // along without a line to tell.
  struct Case {
    std::optional<Settings> old_own, new_own;
    std::optional<Settings> new_after;  // what the new name has afterwards; the old has none
    const char* line;                   // nullptr: nothing to tell
  };
  const Settings zorvek{State::None, State::ToZorvek};
  const Settings english{State::ToEnglish, State::None};
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, nullptr},
      {zorvek, std::nullopt, zorvek, "Zorvek settings follow bob to bob2 (received: off, sent: Zorvek)."},
      {Settings{}, std::nullopt, Settings{}, nullptr},
      {zorvek, english, english,
       "bob2 has Zorvek settings of its own, kept (received: English, sent: off); bob's (received: off, sent: "
       "Zorvek) are dropped."},
      {std::nullopt, english, english, "bob2 has Zorvek settings of its own, kept (received: English, sent: off)."},
  };
  for (const Case& c : cases) {
    // Storage and bridge are both renewed for each case. Clearing the storage alone would leave
    // the old bridge object in use, with whatever it holds from the case before.
    storage_.values.clear();
    bridge_ = std::make_unique<Bridge>(
        storage_, std::make_shared<zorvek_bridge::ModuleOnDemand>([this] { return std::vector{place_}; }), kWords);
    if (c.old_own) bridge_->Choose("net.bob", *c.old_own);
    if (c.new_own) bridge_->Choose("net.bob2", *c.new_own);
    // The first two arguments are the keys that settings are stored under, the last two the names
    // put into the line. They differ here on purpose: "net.bob" must not show up in the text,
    // where "bob" is expected.
    const std::optional<std::string> line = bridge_->OnRename("net.bob", "net.bob2", "bob", "bob2");
    EXPECT_EQ(line, c.line ? std::optional<std::string>(c.line) : std::nullopt);
    // Reading through the brackets yields an empty string for a missing entry, so an erased value
    // and an emptied one both pass.
    EXPECT_EQ(storage_.values["net.bob"], "");
    EXPECT_EQ(bridge_->SettingsOf("net.bob"), Settings{});
    EXPECT_EQ(bridge_->SettingsOf("net.bob2"), c.new_after.value_or(Settings{}));
    // Read back by a client started afresh, as after a restart.
    Bridge fresh(storage_, std::make_shared<zorvek_bridge::ModuleOnDemand>([this] { return std::vector{place_}; }),
                 kWords);
    // The fresh bridge shares the storage but none of the first one's memory, so these two checks
    // fail if the rename changed settings without writing them down.
    EXPECT_EQ(fresh.SettingsOf("net.bob"), Settings{});
    EXPECT_EQ(fresh.SettingsOf("net.bob2"), c.new_after.value_or(Settings{}));
  }
}

// The module's code and data exist once in the process, however many bridges use it. What is
// tested is that two bridges on that one copy do not mix up their replies or settings, and that
// the end of one does not shut it down for the other.
TEST_F(BridgeTest, BridgesOnOneCopyOfTheModuleShareItsOneSetUp) {
  // Two lists of places that lead to one file (by another name, where the
  // system has links): the loader maps it once, for both.
  PutModule();
#if defined(_WIN32)
  const std::filesystem::path other_name = place_;
#else
  const std::filesystem::path other_name = folder_ / "other_name.so";
  std::filesystem::create_symlink(place_, other_name);
#endif
  // A storage of its own lets the second bridge have a "bob" with another setting under the same
  // key: ToEnglish here, ToZorvek in the first.
  MapStorage other_storage;
  // The lambda holds other_name by reference, so that path has to outlive this bridge. It does,
  // being declared earlier in the same scope.
  auto other = std::make_unique<Bridge>(
      other_storage, std::make_shared<zorvek_bridge::ModuleOnDemand>([&] { return std::vector{other_name}; }), kWords);
  // A single line means that the module answered: without it, a second line about messages held
  // back would follow, as in the test of a choice made while the module cannot run.
  EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_out", "2").lines.size(), 1u);
  EXPECT_EQ(other->OnCommand("bob", "zorvek_out", "1").lines,
            std::vector<std::string>{"Translation output set to: To English (assume from Zorvek)"});
  // Each still hears its own replies and keeps its own settings.
  EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_out", nullptr).lines.front(),
            "Output translation is: To Zorvek (assume from English)");
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
  // One going leaves the copy running for the other.
  other.reset();
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
  // Bob's incoming state is still None in this bridge, so received text is left alone even though
  // the module is running.
  EXPECT_EQ(bridge_->OnIncoming("bob", "Hello", {}).shown, std::nullopt);
  // A command is tried once more after the other bridge has gone, because its reply must still
  // reach this one.
  EXPECT_EQ(bridge_->OnCommand("bob", "zorvek_in", "1").lines,
            std::vector<std::string>{"Translation input set to: To English (assume from Zorvek)"});
}

// Nobody tells the bridge that the file has arrived: between the refusal and the translated
// message there is no call of ModulePlacesChanged, so the next message has to try the load again
// by itself.
TEST_F(BridgeTest, AModulePutInPlaceIsUsedAtTheNextMessage) {
  bridge_->Choose("bob", {State::ToEnglish, State::ToZorvek});
  EXPECT_FALSE(bridge_->OnOutgoing("bob", "Hello", {}).send);
  EXPECT_TRUE(bridge_->OnIncoming("bob", "Itssg", {}).notice.has_value());
  EXPECT_TRUE(bridge_->ModuleStatus().starts_with("Zorvek cannot run: "));

  PutModule();
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Hello", {});
  EXPECT_TRUE(sent.send);
  EXPECT_EQ(sent.text, "Itssg");
  // Received text is wrapped in a "[Translated: ...]" bracket, while the sent text above carries
  // no mark.
  EXPECT_EQ(bridge_->OnIncoming("bob", "Itssg", {}).shown, "[Translated: Hello]");
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOn);
  EXPECT_EQ(bridge_->ModuleStatus(), "user_zorvek is loaded from " + place_.string() + ".");

  // Once it goes again, the conversation is told again.
  bridge_->ModulePlacesChanged();  // unloads it, so that the file can go
  std::filesystem::remove(place_);
  // The file is gone and the module unloaded, so sending is refused again. The notice that follows
  // is bob's second: a spell in which translation worked makes a later failure news once more.
  EXPECT_FALSE(bridge_->OnOutgoing("bob", "Hello", {}).send);
  EXPECT_TRUE(bridge_->OnIncoming("bob", "Itssg", {}).notice.has_value());
}

// A path typed into a settings field changes at every key, so a load at each change would try
// half-typed paths. The test removes the file during the changes and puts it back before the
// status, which is the first call here that has to load.
TEST_F(BridgeTest, APathChangeLoadsNothingUntilItIsNeeded) {
  PutModule();
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOff);
  bridge_->Choose("bob", {State::None, State::ToZorvek});
  EXPECT_EQ(bridge_->StateOf("bob").standing, Standing::kOn);  // never loads: not tried, no problem known
  // This also relies on the two StateOf calls having loaded nothing: Windows does not let a loaded
  // library's file be deleted.
  std::filesystem::remove(place_);
  for (int keystroke = 0; keystroke < 3; ++keystroke) bridge_->ModulePlacesChanged();
  PutModule();
  EXPECT_TRUE(bridge_->ModuleStatus().starts_with("user_zorvek is loaded from ")) << bridge_->ModuleStatus();
}

TEST_F(BridgeTest, AMessageTheModuleSpoilsIsRefusedNotSentAsTyped) {
  // Another module, built beside the real one, is copied in under the usual file name, so the
  // bridge loads it like any other. The load succeeds and the failure comes later, at the message
  // itself.
  PutModule(zorvek_host::ModuleBesideExecutable().parent_path() / ("shortening_module" + place_.extension().string()));
  bridge_->Choose("bob", {State::None, State::ToZorvek});
  const zorvek_bridge::OutgoingAnswer sent = bridge_->OnOutgoing("bob", "Secret plans", {});
  EXPECT_FALSE(sent.send);
  // The words differ from those of a module that cannot run, since here it ran and its result was
  // refused. The reason in the brackets is left open; the start and the typed text at the end are
  // fixed.
  EXPECT_TRUE(sent.notice.starts_with("Not sent: Zorvek could not translate it (")) << sent.notice;
  EXPECT_TRUE(sent.notice.ends_with("As typed: Secret plans")) << sent.notice;
}

// With the module in place the lines come from its replies, and the bridge has to keep the
// resulting state for the right conversation. Bob and carol take turns to show that one's state
// does not leak into the other's.
TEST_F(BridgeTest, CommandsShowTheModulesRepliesAndKeepWhatItSet) {
  PutModule();
  zorvek_bridge::CommandAnswer answer = bridge_->OnCommand("bob", "zorvek_out", "2");
  EXPECT_TRUE(answer.handled);
  EXPECT_FALSE(answer.failed);
  EXPECT_TRUE(answer.changed);
  EXPECT_EQ(answer.lines, std::vector<std::string>{"Translation output set to: To Zorvek (assume from English)"});
  EXPECT_EQ(storage_.values["bob"], "in:0 out:2");

  // Another conversation's query shows its own setting, in lines.
  answer = bridge_->OnCommand("carol", "ZORVEK_OUT", nullptr);
  EXPECT_FALSE(answer.changed);
  EXPECT_EQ(answer.lines,
            (std::vector<std::string>{"Output translation is: None",
                                      "Use an argument with this command to set the translation method."}));

  // A bad argument is an error, and changes nothing.
  answer = bridge_->OnCommand("bob", "zorvek_out", "7");
  // "7" is a single digit but no state, so it fails like a word would, with the same four lines,
  // and bob stays at ToZorvek.
  EXPECT_TRUE(answer.failed);
  EXPECT_FALSE(answer.changed);
  EXPECT_EQ(answer.lines.front(), "7 is not a valid translation state. Valid states are:");
  EXPECT_EQ(answer.lines.size(), 4u);
  EXPECT_EQ(bridge_->SettingsOf("bob").outgoing, State::ToZorvek);

  // The state the module holds follows the conversation a message is for.
  EXPECT_EQ(bridge_->OnOutgoing("carol", "Hello", {}).text, "Hello");
  // Carol's message just before went through with None. Bob's must be translated again without a
  // new command, so his state has to be in force for this message.
  EXPECT_EQ(bridge_->OnOutgoing("bob", "Hello", {}).text, "Itssg");
  // A name that merely begins like the commands is not handled, which leaves it to the client.
  EXPECT_FALSE(bridge_->OnCommand("bob", "zorvek", "1").handled);
}

TEST_F(BridgeTest, TheOriginalFollowsWhenTheConversationShowsIt) {
  PutModule();
  bridge_->Choose("bob", {State::ToEnglish, State::None, true});
  // The third part is written when the original is to be shown; with it off the stored text is
  // just "in:0 out:2", as the other tests have it.
  EXPECT_EQ(storage_.values["bob"], "in:1 out:0 original:1");
  EXPECT_EQ(bridge_->OnIncoming("bob", "Itssg", {}).shown, "[Translated: Hello] Original: Itssg");
  EXPECT_EQ(bridge_->OnIncoming("carol", "Itssg", {}).shown, std::nullopt);
}

TEST_F(BridgeTest, ATextTranslatedAlreadyIsShownAsItCameAndSaidOnce) {
  PutModule();
  bridge_->Choose("bob", {State::ToEnglish, State::None});
  const zorvek_bridge::IncomingAnswer first = bridge_->OnIncoming("bob", "[Translated: Hello]", {});
  EXPECT_EQ(first.shown, std::nullopt);
  ASSERT_TRUE(first.notice.has_value());
  EXPECT_TRUE(first.notice->starts_with("This message came translated already")) << *first.notice;
  // The text differs from the first one and still brings no notice: it is given once for the
  // conversation, not once for each text.
  const zorvek_bridge::IncomingAnswer second = bridge_->OnIncoming("bob", "[Translated: Again]", {});
  EXPECT_EQ(second.shown, std::nullopt);
  EXPECT_EQ(second.notice, std::nullopt);
  // Only the bracket at the start counts, and only where received text is translated.
  EXPECT_EQ(bridge_->OnIncoming("bob", "Itssg [Translated: x]", {}).shown, "[Translated: Hello [Edkylskecm: u]]");
  // Carol has nothing chosen, so the same bracketed text that earned bob a notice is an ordinary
  // message here.
  EXPECT_EQ(bridge_->AlreadyTranslated("carol", "[Translated: Hello]"), std::nullopt);
}

// A break ends a line instead of separating two, so "a<br>b<br>" has no empty third line. An empty
// line in the middle is kept, and an empty reply gives no lines at all, not one empty line.
TEST(ReplyLines, OneForEachBreak) {
  EXPECT_EQ(zorvek_bridge::ReplyLines("a<br>b<br>"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(zorvek_bridge::ReplyLines("a<br><br>b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(zorvek_bridge::ReplyLines(""), std::vector<std::string>{});
}

}  // namespace
