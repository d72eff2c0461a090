// The user commands "zorvek_in" and "zorvek_out", which show and set the
// incoming and outgoing translation.
#pragma once

#include <cstdint>

namespace zorvek {

// Runs `command` if it is one of the two; replies through the host, when
// there is one. Returns 1 when the command was ours, 0 (with nothing shown
// and nothing changed) otherwise.
std::int32_t RunUserCommand(const char* command, const char* argument);

}  // namespace zorvek
