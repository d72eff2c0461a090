// A freshly loaded user_zorvek and a host that records what it is shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module_loader.h"
#include "user_zorvek/host_interface.h"

namespace zorvek_test {

class RecordingHost final : public PluginHost {
 public:
  void HostReserved() override { ++reserved_calls; }
  int32_t ShowCommandReply(const char* text) override {
    replies.emplace_back(text);
    return 0;
  }
  int32_t ShowTranslatedIM(char* message) override {
    shown.emplace_back(message);
    return shown_result;
  }

  std::vector<std::string> replies;
  std::vector<std::string> shown;
  int32_t shown_result = 1;
  int reserved_calls = 0;
};

// The module file under test: $ZORVEK_MODULE, or the one beside the test program.
std::filesystem::path ModulePath();

// Each test gets its own copy of the module, loaded afresh, so it starts with
// both settings "None". The module is initialized with `host` unless the test
// says otherwise.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const zorvek_host::EntryPoints& Entry() const { return module_->Entry(); }
  void LoadWithoutInitialize();

  // Runs a command that must be handled and returns the one reply it showed.
  std::string Command(const char* word, const char* argument);
  // The query reply of a command, as a way to read a setting.
  std::string Query(const char* word) { return Command(word, nullptr); }
  void SetBoth(const char* input_state, const char* output_state);

  // Runs a hook on a copy of `text` in a buffer with room to grow, and
  // returns the buffer's text afterwards.
  std::string Send(const std::string& text, int32_t* result = nullptr);
  std::string Receive(const std::string& text, int32_t* result = nullptr);

  RecordingHost host;

 private:
  void Load(bool initialize);
  std::unique_ptr<zorvek_host::LoadedModule> module_;
};

}  // namespace zorvek_test
