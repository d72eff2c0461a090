// Your own line as a room echoes it back, or replays it on joining: what
// went out, to be shown as you typed it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge.h"

namespace zorvek_bridge {

// A client's own rewrite of what went out with the module with the
// conversation's send setting `outgoing` (never None), back into what was
// typed: by Inverse(outgoing), every letter's substitute being exact. Throws
// when the text cannot be turned back.
using OwnLineRewrite = std::function<std::string(ModuleSession& session, State outgoing)>;

// The line as typed, for the conversation `key` of `bridge`; empty to show it
// as it came: the send setting is None, the module cannot run (nothing went
// out in Zorvek since, so it is a line from before), or it cannot be turned back.
std::optional<std::string> OwnLineAsTyped(Bridge& bridge, std::string_view key, const OwnLineRewrite& rewrite);

}  // namespace zorvek_bridge
