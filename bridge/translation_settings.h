// The settings a conversation has (the module's two, and whether a received
// message is shown with its original), and their stored form.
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
  bool show_original = false;    // a translated message is followed by the message as received
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The module's two commands: "zorvek_in" sets how received messages are
// shown, "zorvek_out" how sent ones go.
inline constexpr const char* kIncomingWord = "zorvek_in";
inline constexpr const char* kOutgoingWord = "zorvek_out";

// `state` as a command's argument: its digit, "0", "1" or "2".
const char* StateDigit(State state);

// The module's name of `state`: "None", "To English (assume from Zorvek)",
// "To Zorvek (assume from English)".
std::string_view StateName(State state);

// A short name for a status line: "off", "English", "Zorvek".
std::string_view ShortStateName(State state);

// The state whose module name is exactly `name`.
std::optional<State> StateNamed(std::string_view name);

// The state a reply of either command names: a query ("Input translation
// is: %s<br>...", "Output translation is: %s<br>...") or a set ("Translation
// input set to: %s", "Translation output set to: %s"). Nothing for any other
// reply (a bad argument's list of states).
std::optional<State> StateInReply(std::string_view reply);

// The direction the module's other setting takes back: ToEnglish for
// ToZorvek and the reverse, None for None. Every letter's substitute is
// exact, so this turns what went out back into what was typed.
State Inverse(State state);

// A translation command's argument as a user types it. Null, empty or only
// spaces and tabs: show the setting (`valid`, no `state`). Exactly "0", "1"
// or "2", spaces and tabs around it aside: set that state. Anything else
// ("abc", "on", "2x", "0x2", "1 2") is not `valid`, and changes nothing.
struct StateArgument {
  bool valid = true;
  std::optional<State> state;
};
StateArgument ReadStateArgument(const char* argument);

// "in:1 out:2", with " original:1" after it when the original is shown;
// and back. Anything else reads as nothing.
std::string EncodeSettings(Settings settings);
std::optional<Settings> DecodeSettings(std::string_view text);

}  // namespace zorvek_bridge
