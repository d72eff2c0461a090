// The module session through the real module: settings kept in step with
// each conversation, the module finding its own answers, the module found
// on demand, and the settings of each conversation kept in storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "conversation_settings.h"
#include "map_storage.h"
#include "module_loader.h"
#include "module_search.h"
#include "module_session.h"

namespace {

using zorvek_bridge::ModuleSession;
using zorvek_bridge::Settings;
using zorvek_bridge::State;

std::unique_ptr<ModuleSession> StartSession() {
  std::string error;
  // ASSERT_NE cannot be used in a function that returns a value, so a failed start is recorded
  // here with its error text and the null pointer goes back to the caller.
  auto session = ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
  EXPECT_NE(session, nullptr) << error;
  return session;
}

TEST(ModuleSession, CommandsActOnTheConversationsSettingsAndSayWhatTheModuleSet) {
  auto session = StartSession();
  std::vector<std::string> replies;
  // Each reply is copied into a string, since the view is only known to be good during the call.
  const zorvek_bridge::ReplySink sink = [&](std::string_view reply) { replies.emplace_back(reply); };
  // The two conversations differ in both directions, so a setting left in the module by one would
  // show in the other's result.
  const Settings bob{State::None, State::ToZorvek};
  const Settings carol{State::ToEnglish, State::None};

  // A query shows the conversation's own setting, whatever another one holds.
  auto outcome = session->Command(carol, "zorvek_out", nullptr, sink);
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(outcome.settings, carol);
  outcome = session->Command(bob, "zorvek_out", nullptr, sink);
  // A null argument asks for the setting and changes nothing, so bob's settings come back as
  // given, even right after carol's call.
  EXPECT_EQ(outcome.settings, bob);
  EXPECT_EQ(replies,
            (std::vector<std::string>{
                "Output translation is: None<br>Use an argument with this command to set the translation method.",
                "Output translation is: To Zorvek (assume from English)<br>Use an argument with this command "
                "to set the translation method."}));

  // The module reads the argument: " 1x" sets 1, letters set 0, 7 sets nothing.
  replies.clear();
  EXPECT_EQ(session->Command(bob, "ZORVEK_IN", " 1x", sink).settings, (Settings{State::ToEnglish, State::ToZorvek}));
  // Every call starts from the settings passed in, not from the last outcome: the input set to
  // ToEnglish just above is None again here, because bob himself was never changed.
  EXPECT_EQ(session->Command(bob, "zorvek_out", "abc", sink).settings, (Settings{State::None, State::None}));
  EXPECT_EQ(session->Command(bob, "zorvek_out", "7", sink).settings, bob);
  // Stops the test here if a reply is missing, as the lines below index into the list.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0], "Translation input set to: To English (assume from Zorvek)");
  EXPECT_TRUE(replies[2].starts_with("7 is not a valid translation state.")) << replies[2];

  // Not the module's: nothing shown, nothing changed.
  replies.clear();
  outcome = session->Command(bob, "zorvek", "1", sink);
  EXPECT_FALSE(outcome.handled);
  EXPECT_EQ(outcome.settings, bob);
  EXPECT_TRUE(replies.empty());
}

TEST(ModuleSession, EachCallUsesTheStateItIsGiven) {
  auto session = StartSession();
  // One session goes through all three states in turn, so a state left over from the call before
  // would give the wrong text. H, e, l, o become I, t, s, g, and ToEnglish turns them back.
  EXPECT_EQ(session->Send(State::ToZorvek, "Hello"), "Itssg");
  EXPECT_EQ(session->Send(State::None, "Hello"), "Hello");
  EXPECT_EQ(session->Send(State::ToEnglish, "Itssg"), "Hello");
  EXPECT_EQ(session->Receive(State::ToEnglish, "Itssg"), "[Translated: Hello]");
  EXPECT_EQ(session->Receive(State::ToZorvek, "Hello"), "[Translated: Itssg]");
  // Unlike Send, which returns the text unchanged for None, Receive returns no value when there is
  // nothing to translate.
  EXPECT_EQ(session->Receive(State::None, "Hello"), std::nullopt);
}

class ModuleSearch : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) / "module_search";
    // An interrupted run may have left a copied module here. It would make copy_file throw, and
    // the module would be found before the test puts it there.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(ModuleSearch, ListsEveryPlaceInOrderWithItsFault) {
  const std::filesystem::path missing = folder_ / "missing" / zorvek_host::ModuleFileName();
  const std::filesystem::path not_a_library = folder_ / "not_a_library.so";
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before the loader opens it.
  std::ofstream(not_a_library) << "text";
  std::string problem;
  EXPECT_EQ(zorvek_bridge::StartFirst({missing, not_a_library}, problem), nullptr);
  // The comparison stops at "not_a_library.so: " because the words after it come from the system's
  // loader and vary.
  EXPECT_EQ(problem.find("looked in, in order: 1) module not found: " + missing.string() + "; 2) cannot load module " +
                         not_a_library.string() + ": "),
            problem.find("looked in"))
      << problem;
  EXPECT_NE(zorvek_bridge::StartFirst({missing, zorvek_host::ModuleBesideExecutable()}, problem), nullptr);
  // The string still held the failure from the call above, so this shows that a successful start
  // clears it.
  EXPECT_EQ(problem, "");
}

TEST_F(ModuleSearch, LoadsOnceTheFileIsThereWithoutAReset) {
  const std::filesystem::path place = folder_ / zorvek_host::ModuleFileName();
  zorvek_bridge::ModuleOnDemand module([&] { return std::vector<std::filesystem::path>{place}; });
  // This failed attempt must not be remembered: the next Get, after the file is copied in, has to
  // try the place again.
  EXPECT_EQ(module.Get(), nullptr);
  EXPECT_NE(module.Problem().find(place.string()), std::string::npos) << module.Problem();
  std::filesystem::copy_file(zorvek_host::ModuleBesideExecutable(), place);
  ASSERT_NE(module.Get(), nullptr) << module.Problem();
  EXPECT_EQ(module.Get()->Send(State::ToZorvek, "Hello"), "Itssg");
  module.Reset();
  // After Reset the next Get has to provide a session again, not stay empty.
  EXPECT_NE(module.Get(), nullptr);
}

TEST(ConversationSettings, NewOnesTakeTheDefaultsAndChoicesAreStoredAtOnce) {
  MapStorage storage;
  zorvek_bridge::ConversationSettings settings(storage);
  // With nothing stored for bob and no defaults chosen, both directions are None.
  EXPECT_EQ(settings.SettingsOf("bob"), Settings{});
  settings.ChooseDefaults({State::ToEnglish, State::None});
  settings.Choose("bob", {State::None, State::ToZorvek});
  EXPECT_EQ(settings.SettingsOf("bob"), (Settings{State::None, State::ToZorvek}));
  EXPECT_EQ(settings.SettingsOf("carol"), (Settings{State::ToEnglish, State::None}));
  // Carol was asked for but never chosen, so she has no entry: a lookup writes nothing. States are
  // stored as numbers, 0 for None, 1 for ToEnglish and 2 for ToZorvek.
  EXPECT_EQ(storage.values, (std::map<std::string, std::string>{{"bob", "in:0 out:2"}, {"defaults", "in:1 out:0"}}));

  // What a restart finds: the same storage read afresh; bad values read as none.
  storage.values["dave"] = "in:3 out:0";
  zorvek_bridge::ConversationSettings restarted(storage);
  EXPECT_EQ(restarted.SettingsOf("bob"), (Settings{State::None, State::ToZorvek}));
  // 3 is no state, so dave's whole value is dropped, the valid "out:0" included, and he gets the
  // stored defaults.
  EXPECT_EQ(restarted.SettingsOf("dave"), (Settings{State::ToEnglish, State::None}));
}

TEST(TranslationSettings, StoredFormAndReplies) {
  // The form is matched exactly: a missing part, a number out of range, a doubled or trailing
  // space, or capitals each make the whole value unreadable.
  for (const char* bad : {"", "in:1", "in:1 out:9", "in:1  out:2", "IN:1 OUT:2", "in:1 out:2 "}) {
    EXPECT_EQ(zorvek_bridge::DecodeSettings(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(zorvek_bridge::DecodeSettings("in:2 out:1"), (Settings{State::ToZorvek, State::ToEnglish}));
  // The state is read from the words after "is: " in an answer to a query, or after "set to: " in
  // an answer to a change; the help text that follows is ignored.
  EXPECT_EQ(zorvek_bridge::StateInReply("Input translation is: To Zorvek (assume from English)<br>Use ..."),
            State::ToZorvek);
  EXPECT_EQ(zorvek_bridge::StateInReply("Translation input set to: None"), State::None);
  EXPECT_EQ(zorvek_bridge::StateInReply("7 is not a valid translation state. Valid states are:<br>"), std::nullopt);
  EXPECT_EQ(zorvek_bridge::DecodeSettings("in:1 out:0 original:1"), (Settings{State::ToEnglish, State::None, true}));
  // The third part is accepted only as "original:1". A false flag is expressed by leaving the part
  // out, as in "in:1 out:0", so each setting has one stored form.
  EXPECT_EQ(zorvek_bridge::DecodeSettings("in:1 out:0 original:0"), std::nullopt);
  EXPECT_EQ(zorvek_bridge::Inverse(State::ToZorvek), State::ToEnglish);
  // None has no opposite direction and is its own inverse.
  EXPECT_EQ(zorvek_bridge::Inverse(State::None), State::None);
}

}  // namespace
