// The two settings a conversation has, as the module names them, and their
// stored form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek_bridge {

// The module's translation states, by their numbers.
enum class State : int32_t { None = 0, ToEnglish = 1, ToZorvek = 2 };

struct Settings {
  State incoming = State::None;  // what "zorvek_in" sets: messages received
  State outgoing = State::None;  // what "zorvek_out" sets: messages sent
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The module's name of `state`: "None", "To English (assume from Zorvek)",
// "To Zorvek (assume from English)".
std::string_view StateName(State state);

// A short name for a status line: "off", "English", "Zorvek".
std::string_view ShortStateName(State state);

// The state whose module name is exactly `name`.
std::optional<State> StateNamed(std::string_view name);

// The state a query reply of either command names ("Input translation is:
// %s<br>..." or "Output translation is: %s<br>...").
std::optional<State> StateInQueryReply(std::string_view reply);

// The direction the module's other setting takes back: ToEnglish for
// ToZorvek and the reverse, None for None. Every letter's substitute is
// exact, so this turns what went out back into what was typed.
State Inverse(State state);

// "in:1 out:2", and back; anything else reads as nothing.
std::string Encoded(Settings settings);
std::optional<Settings> Decoded(std::string_view text);

}  // namespace zorvek_bridge
