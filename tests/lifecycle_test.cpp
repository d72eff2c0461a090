// Initialize, the entry points that do nothing, reloading, and a host that
// breaks the rules: none of it may lose settings or crash the module.
#include <filesystem>
#include <string>

#include "module_under_test.h"

namespace zorvek_test {
namespace {

const std::string QueryTail = "<br>Use an argument with this command to set the translation method.";

using LifecycleTest = ModuleTest;

TEST_F(LifecycleTest, SecondInitializeMovesRepliesToTheNewHostAndKeepsSettings) {
  SetBoth("1", "2");
  RecordingHost second;
  EXPECT_EQ(Entry().Initialize(99, &second), ZORVEK_INITIALIZED);
  const std::size_t first_replies = host.replies.size();

  EXPECT_EQ(Entry().OnUserCommand("zorvek_in", nullptr), ZORVEK_COMMAND_HANDLED);
  ASSERT_EQ(second.replies.size(), 1u);
  EXPECT_EQ(second.replies[0], "Input translation is: To English (assume from Zorvek)" + QueryTail);
  second.shown_result = 5;
  int32_t result = 0;
  Receive("Itssg", &result);
  EXPECT_EQ(result, 5);
  ASSERT_EQ(second.shown.size(), 1u);
  EXPECT_EQ(second.shown[0], "[Translated: Hello]");
  EXPECT_EQ(host.replies.size(), first_replies);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(second.reserved_calls, 0);
  Entry().Initialize(0, &host);
}

TEST_F(LifecycleTest, EntryPointsWithoutEffectChangeNothing) {
  SetBoth("2", "1");
  Entry().OnConnect();
  Entry().OnDisconnect();
  EXPECT_EQ(Entry().OnServerCommand("zorvek_in", "0"), ZORVEK_COMMAND_NOT_HANDLED);
  EXPECT_EQ(Entry().OnServerCommand(nullptr, nullptr), ZORVEK_COMMAND_NOT_HANDLED);
  Entry().Shutdown();
  const std::size_t replies = host.replies.size();
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: To Zorvek (assume from English)" + QueryTail);
  EXPECT_EQ(Query("zorvek_out"), "Output translation is: To English (assume from Zorvek)" + QueryTail);
  EXPECT_EQ(host.replies.size(), replies + 2) << "replies still reach the same host";
}

TEST_F(LifecycleTest, NullBuffersAreLeftAlone) {
  SetBoth("1", "2");
  EXPECT_EQ(Entry().OnSendIM("friend", nullptr), ZORVEK_SEND_DONE);
  EXPECT_EQ(Entry().OnReceiveIM("friend", nullptr), ZORVEK_RECEIVE_NOT_SHOWN);
  EXPECT_EQ(Entry().OnSendIM(nullptr, nullptr), ZORVEK_SEND_DONE);
  EXPECT_TRUE(host.shown.empty());
}

// Before Initialize, or with a null host, commands still work but nothing is
// shown, and a received message stays as it was.
TEST_F(LifecycleTest, WithoutAHostNothingIsCalledThroughIt) {
  for (const bool initialize_with_null : {false, true}) {
    LoadWithoutInitialize();
    if (initialize_with_null) {
      EXPECT_EQ(Entry().Initialize(0, nullptr), ZORVEK_INITIALIZED);
    }
    EXPECT_EQ(Entry().OnUserCommand("zorvek_in", "2"), ZORVEK_COMMAND_HANDLED);
    EXPECT_EQ(Entry().OnUserCommand("zorvek_out", "1"), ZORVEK_COMMAND_HANDLED);
    EXPECT_EQ(Entry().OnUserCommand("zorvek_out", nullptr), ZORVEK_COMMAND_HANDLED);
    EXPECT_EQ(Entry().OnUserCommand("zorvek_out", "9"), ZORVEK_COMMAND_HANDLED);
    EXPECT_EQ(Entry().OnUserCommand("other", nullptr), ZORVEK_COMMAND_NOT_HANDLED);
    int32_t result = -1;
    EXPECT_EQ(Receive("Hello", &result), "Hello");
    EXPECT_EQ(result, ZORVEK_RECEIVE_NOT_SHOWN);
    EXPECT_EQ(Send("Itssg"), "Hello") << "sending needs no host";

    Entry().Initialize(0, &host);
    EXPECT_TRUE(host.replies.empty());
    EXPECT_EQ(Query("zorvek_in"), "Input translation is: To Zorvek (assume from English)" + QueryTail);
    EXPECT_EQ(Query("zorvek_out"), "Output translation is: To English (assume from Zorvek)" + QueryTail);
    host.replies.clear();
  }
}

TEST(Reload, AModuleLoadedAgainStartsWithBothSettingsNone) {
  // The same file, unloaded and loaded again: nothing of the first load may
  // survive in the process. The copy is this process's own: the suite also
  // runs whole under emulation beside its own tests, and a file rewritten
  // while another process has it mapped kills that process.
  std::string error;
  const auto copy = std::filesystem::temp_directory_path() /
                    ("user_zorvek-reload-test-" + std::to_string(zorvek_host::ProcessId()) + ".module");
  std::filesystem::copy_file(ModulePath(), copy, std::filesystem::copy_options::overwrite_existing);
  RecordingHost host;
  {
    auto module = zorvek_host::LoadedModule::Load(copy, error);
    ASSERT_NE(module, nullptr) << error;
    module->Entry().Initialize(0, &host);
    module->Entry().OnUserCommand("zorvek_in", "2");
    module->Entry().Shutdown();
  }
  {
    auto module = zorvek_host::LoadedModule::Load(copy, error);
    ASSERT_NE(module, nullptr) << error;
    module->Entry().Initialize(0, &host);
    module->Entry().OnUserCommand("zorvek_in", nullptr);
    module->Entry().Shutdown();
  }
  std::filesystem::remove(copy);
  ASSERT_EQ(host.replies.size(), 2u);
  EXPECT_EQ(host.replies[1], "Input translation is: None" + QueryTail);
}

}  // namespace
}  // namespace zorvek_test
