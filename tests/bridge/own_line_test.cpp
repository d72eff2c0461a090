// Your own room line back as typed, through the real module: by the
// conversation's send setting, and as it came whenever that cannot be done.
#include "own_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "map_storage.h"
#include "module_loader.h"

namespace {

using zorvek_bridge::Bridge;
using zorvek_bridge::ModuleSession;
using zorvek_bridge::OwnLineAsTyped;
using zorvek_bridge::State;

const zorvek_bridge::ClientWords kWords{"set the path", "choose Send as typed", "choose Show as received",
                                        "the status"};

// The lambda keeps its own copy of the place, because the reference may be to a caller's
// temporary, gone by the time the module is looked for.
std::unique_ptr<Bridge> BridgeWithModuleAt(MapStorage& storage, const std::filesystem::path& place) {
  return std::make_unique<Bridge>(
      storage, std::make_shared<zorvek_bridge::ModuleOnDemand>([place] { return std::vector{place}; }), kWords);
}

// Ignores the room's line and turns one fixed wire text back, in the direction opposite to the
// send setting: under ToZorvek, "Itssg" gives "Hello".
const zorvek_bridge::OwnLineRewrite kWhole = [](ModuleSession& session, State outgoing) {
  return session.Send(zorvek_bridge::Inverse(outgoing), "Itssg");
};

TEST(OwnLine, TurnedBackByTheSendSetting) {
  MapStorage storage;
  const std::unique_ptr<Bridge> bridge = BridgeWithModuleAt(storage, zorvek_host::ModuleBesideExecutable());
  // The second state is the one the rewrite receives. The first stays None, so mixing up the two
  // would give no text here.
  bridge->Choose("room", {State::None, State::ToZorvek});
  EXPECT_EQ(OwnLineAsTyped(*bridge, "room", kWhole), "Hello");
  // The rewrite is given the conversation's own send setting.
  State given = State::None;
  bridge->Choose("other", {State::None, State::ToEnglish});
  OwnLineAsTyped(*bridge, "other", [&](ModuleSession&, State outgoing) {
    given = outgoing;
    return std::string();
  });
  // The variable began as None, so this also fails if the rewrite was never called.
  EXPECT_EQ(given, State::ToEnglish);
  // None: as it came, the rewrite never asked.
  EXPECT_EQ(OwnLineAsTyped(*bridge, "new room",
                           [](ModuleSession&, State) -> std::string { throw std::logic_error("asked"); }),
            std::nullopt);
}

TEST(OwnLine, AsItCameWhenItCannotBeTurnedBack) {
  MapStorage storage;
  const std::unique_ptr<Bridge> missing =
      BridgeWithModuleAt(storage, std::filesystem::path(testing::TempDir()) / "own_line_test_no_module.so");
  // Without a send setting the rewrite is not asked for at all, and the missing module would go
  // untested.
  missing->Choose("room", {State::None, State::ToZorvek});
  EXPECT_EQ(OwnLineAsTyped(*missing, "room", kWhole), std::nullopt);

  // Nothing is chosen on this bridge: the rewrite is reached only through the setting stored
  // above, in the storage both share.
  const std::unique_ptr<Bridge> bridge = BridgeWithModuleAt(storage, zorvek_host::ModuleBesideExecutable());
  // An exception from the rewrite must end as no text, not reach the caller.
  EXPECT_EQ(OwnLineAsTyped(*bridge, "room",
                           [](ModuleSession&, State) -> std::string { throw std::runtime_error("another length"); }),
            std::nullopt);
}

}  // namespace
