/*
 * Converts translation states and settings to and from text: the module's command digits and
 * replies, and the compact form EncodeSettings writes and DecodeSettings reads. The state's
 * numeric value ties these together, serving as digit, as index into the name tables and as stored
 * character. Parsers return an empty optional for text they do not recognize.
 */
#include "translation_settings.h"

#include <array>

namespace zorvek_bridge {

namespace {

// Indexed by the state's value, so the order must follow the enum. StateNamed compares these byte
// for byte with the module's replies, so rewording one stops that state from being recognized.
constexpr std::array<std::string_view, 3> kNames = {"None", "To English (assume from Zorvek)",
                                                    "To Zorvek (assume from English)"};
constexpr std::array<std::string_view, 3> kShortNames = {"off", "English", "Zorvek"};
constexpr std::string_view kShowOriginal = " original:1";

std::size_t Index(State state) { return static_cast<std::size_t>(state); }

std::optional<State> StateOfDigit(char c) {
  if (c < '0' || c > '2') return std::nullopt;
  return static_cast<State>(c - '0');
}

}  // namespace

const char* StateDigit(State state) {
  constexpr const char* kDigits[] = {"0", "1", "2"};
  return kDigits[Index(state)];
}

std::string_view StateName(State state) { return kNames[Index(state)]; }

std::string_view ShortStateName(State state) { return kShortNames[Index(state)]; }

std::optional<State> StateNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<State>(i);
  }
  return std::nullopt;
}

// Only the first line after a known opening counts: "Input translation is: None<br>..." yields
// None. Without a "<br>" the whole remainder has to be a state name.
std::optional<State> StateInReply(std::string_view reply) {
  for (std::string_view start : {"Input translation is: ", "Output translation is: ", "Translation input set to: ",
                                 "Translation output set to: "}) {
    if (!reply.starts_with(start)) continue;
    reply.remove_prefix(start.size());
    return StateNamed(reply.substr(0, reply.find("<br>")));
  }
  return std::nullopt;
}

// A null or blank argument gives the default result, apart from a malformed one, which is marked
// invalid. Only a single digit from 0 to 2 is accepted, so " 1 " passes and "12" does not.
StateArgument ReadStateArgument(const char* argument) {
  std::string_view text = argument == nullptr ? std::string_view() : std::string_view(argument);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return {};
  if (text.size() != 1) return {false, std::nullopt};
  const std::optional<State> state = StateOfDigit(text[0]);
  return {state.has_value(), state};
}

State Inverse(State state) {
  switch (state) {
    case State::ToEnglish:
      return State::ToZorvek;
    case State::ToZorvek:
      return State::ToEnglish;
    case State::None:
      break;
  }
  return State::None;
}

std::string EncodeSettings(Settings settings) {
  // Offsets 3 and 9 are the two digits of this template; DecodeSettings reads the same positions,
  // so both must change together.
  std::string text = "in:0 out:0";
  text[3] = static_cast<char>('0' + Index(settings.incoming));
  text[9] = static_cast<char>('0' + Index(settings.outgoing));
  if (settings.show_original) text += kShowOriginal;
  return text;
}

std::optional<Settings> DecodeSettings(std::string_view text) {
  // The length test has to come first: it covers text[9] and the substr(10) below, which would
  // throw on a shorter text.
  if (text.size() < 10 || !text.starts_with("in:") || text.substr(4, 5) != " out:") return std::nullopt;
  const std::optional<State> incoming = StateOfDigit(text[3]);
  const std::optional<State> outgoing = StateOfDigit(text[9]);
  const std::string_view rest = text.substr(10);
  // The ending must be absent or match exactly. "in:1 out:2 original:1" decodes with show_original
  // on, while " original:0" or a trailing space rejects the whole text.
  if (!incoming || !outgoing || (!rest.empty() && rest != kShowOriginal)) return std::nullopt;
  return Settings{*incoming, *outgoing, !rest.empty()};
}

}  // namespace zorvek_bridge
