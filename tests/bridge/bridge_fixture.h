// A bridge whose only place for the module is a file of the test's own,
// which the test fills or empties.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge.h"
#include "map_storage.h"
#include "module_loader.h"

class BridgeOnModuleFile : public testing::Test {
 protected:
  static inline const zorvek_bridge::ClientWords kWords{"set the path", "choose Send as typed",
                                                        "choose Show as received", "the status"};

  void SetUp() override {
    // A folder of each test's own: CTest runs them side by side.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(testing::TempDir()) /
              (std::string("bridge_") + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    place_ = folder_ / zorvek_host::ModuleFileName();
    bridge_ = std::make_unique<zorvek_bridge::Bridge>(
        storage_, std::make_shared<zorvek_bridge::ModuleOnDemand>([this] { return std::vector{place_}; }), kWords);
  }
  void TearDown() override {
    bridge_.reset();
    std::filesystem::remove_all(folder_);
  }
  void PutModule(const std::filesystem::path& module = zorvek_host::ModuleBesideExecutable()) {
    std::filesystem::copy_file(module, place_, std::filesystem::copy_options::overwrite_existing);
  }

  std::filesystem::path folder_;
  std::filesystem::path place_;
  MapStorage storage_;
  std::unique_ptr<zorvek_bridge::Bridge> bridge_;
};
