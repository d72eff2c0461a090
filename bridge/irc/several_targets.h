// A message to several targets at once ("bob,#room"), which a server
// delivers as one line to each of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek_bridge::irc {

// The refusal for a message to the comma-separated `targets` when one of
// them translates what is sent (`translates`: the client's own look-up of a
// target's send setting, by the target as written): the one line goes to
// all of them, so it cannot be translated for one alone, and sent as typed
// it would reach that one plain. Nothing when `targets` names one target,
// or none of them translates.
std::optional<std::string> SeveralTargetsRefusal(std::string_view targets, std::string_view typed,
                                                 const std::function<bool(std::string_view target)>& translates);

}  // namespace zorvek_bridge::irc
