/*
 * Loads a private copy of the module for each test and drives it through its entry points, with
 * the fixture's host recording the replies. Commands are checked by counting those replies, while
 * hooks run on a temporary buffer whose final text is returned. Loading must succeed before any
 * entry point is used, and teardown shuts the module down before releasing it.
 */
#include "module_under_test.h"

#include <cstdlib>

namespace zorvek_test {

std::filesystem::path ModulePath() {
  // An empty variable counts as unset and falls back to the default path.
  if (const char* configured = std::getenv("ZORVEK_MODULE"); configured != nullptr && *configured != '\0') {
    return configured;
  }
  return zorvek_host::ModuleBesideExecutable();
}

void ModuleTest::SetUp() { Load(true); }

void ModuleTest::TearDown() {
  // GoogleTest runs TearDown even when SetUp failed, so a failed load arrives here with no module.
  if (module_ != nullptr) {
    Entry().Shutdown();
  }
  module_.reset();
  EXPECT_EQ(host.reserved_calls, 0) << "the first host operation is never called";
}

void ModuleTest::LoadWithoutInitialize() {
  module_.reset();
  Load(false);
}

void ModuleTest::Load(bool initialize) {
  std::string error;
  module_ = zorvek_host::LoadedModule::LoadPrivateCopy(ModulePath(), error);
  ASSERT_NE(module_, nullptr) << error;
  if (initialize) {
    ASSERT_EQ(Entry().Initialize(0, &host), ZORVEK_INITIALIZED);
  }
}

std::string ModuleTest::Command(const char* word, const char* argument) {
  const std::size_t before = host.replies.size();
  EXPECT_EQ(Entry().OnUserCommand(word, argument), ZORVEK_COMMAND_HANDLED) << word;
  EXPECT_EQ(host.replies.size(), before + 1) << word;
  // EXPECT does not stop the function, so a missing reply yields an empty string instead of an
  // earlier reply or a read from an empty vector.
  return host.replies.size() > before ? host.replies.back() : std::string();
}

void ModuleTest::SetBoth(const char* input_state, const char* output_state) {
  Command("zorvek_in", input_state);
  Command("zorvek_out", output_state);
}

namespace {

// Both hooks share one type: a contact, then the message buffer.
std::string RunHook(ZorvekOnSendIMFunction hook, const std::string& text, int32_t* result) {
  std::vector<char> buffer(text.begin(), text.end());
  // The zero fill supplies the terminator and room for the brackets: "Hello" gets 5 + 1 + 14 = 20
  // bytes, whichever hook runs.
  buffer.resize(text.size() + 1 + ZORVEK_RECEIVE_GROWTH, '\0');
  const int32_t status = hook("friend", buffer.data());
  if (result != nullptr) {
    *result = status;
  }
  return buffer.data();
}

}  // namespace

std::string ModuleTest::Send(const std::string& text, int32_t* result) {
  return RunHook(Entry().OnSendIM, text, result);
}

std::string ModuleTest::Receive(const std::string& text, int32_t* result) {
  return RunHook(Entry().OnReceiveIM, text, result);
}

}  // namespace zorvek_test
