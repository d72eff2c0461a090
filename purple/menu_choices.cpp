/*
 * Text and value helpers for the menu: they word the confirmation of a choice, test or apply a
 * choice on a Settings value, and mark the current label. Where a Choice is given, its outgoing
 * flag picks the direction.
 */
#include "menu_choices.h"

namespace zorvek_purple {

namespace {

constexpr std::string_view kMark = "\xE2\x80\xA2 ";  // U+2022 BULLET and a space

// None has no language to name, so its wording depends on the direction.
std::string_view InWords(zorvek_bridge::State state, bool outgoing) {
  switch (state) {
    case zorvek_bridge::State::ToZorvek:
      return "in Zorvek";
    case zorvek_bridge::State::ToEnglish:
      return "in English";
    case zorvek_bridge::State::None:
      break;
  }
  return outgoing ? "as typed" : "as they come";
}

// "bob's messages", "the messages in #zorvek".
std::string MessagesOf(std::string_view who, bool room) {
  return room ? "the messages in " + std::string(who) : std::string(who) + "'s messages";
}

}  // namespace

// For "bob", an outgoing ToZorvek gives "Now sending in Zorvek to bob", and an incoming None gives
// "Now showing bob's messages as they come".
std::string Confirmation(const Choice& choice, std::string_view who, bool room) {
  const std::string_view how = InWords(choice.state, choice.outgoing);
  if (choice.outgoing) return "Now sending " + std::string(how) + " to " + std::string(who);
  return "Now showing " + MessagesOf(who, room) + " " + std::string(how);
}

std::string ShowOriginalConfirmation(bool on, std::string_view who, bool room) {
  return "Now showing " + MessagesOf(who, room) +
         (on ? " with the original after a translation" : " without the original after a translation");
}

bool IsCurrent(const Choice& choice, zorvek_bridge::Settings settings) {
  return (choice.outgoing ? settings.outgoing : settings.incoming) == choice.state;
}

// Works on its own copy, so the caller's value stays as it was and the other direction is carried
// over unchanged.
zorvek_bridge::Settings WithChoice(zorvek_bridge::Settings settings, const Choice& choice) {
  (choice.outgoing ? settings.outgoing : settings.incoming) = choice.state;
  return settings;
}

std::string Marked(std::string_view label, bool current) {
  std::string marked = current ? std::string(kMark) : std::string();
  marked += label;
  return marked;
}

}  // namespace zorvek_purple
