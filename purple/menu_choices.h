// The choices the conversation menu and the plug-in's actions offer, in
// their order, and how a chosen one is marked.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "translation_settings.h"

namespace zorvek_purple {

struct Choice {
  bool outgoing;  // sets what is sent, else what is shown of what is received
  zorvek_bridge::State state;
  std::string_view menu_label;    // in a conversation's menu
  std::string_view action_label;  // after "New conversations: " in the plug-in's actions
  const char* word;               // the module's command that sets it
  const char* argument;
};

inline constexpr std::array<Choice, 6> kChoices{{
    {true, zorvek_bridge::State::ToZorvek, "Send in Zorvek", "send in Zorvek", "zorvek_out", "2"},
    {true, zorvek_bridge::State::ToEnglish, "Send in English", "send in English", "zorvek_out", "1"},
    {true, zorvek_bridge::State::None, "Send as typed", "send as typed", "zorvek_out", "0"},
    {false, zorvek_bridge::State::ToEnglish, "Show received in English", "show received in English", "zorvek_in", "1"},
    {false, zorvek_bridge::State::ToZorvek, "Show received in Zorvek", "show received in Zorvek", "zorvek_in", "2"},
    {false, zorvek_bridge::State::None, "Show received as it came", "show received as it came", "zorvek_in", "0"},
}};

inline constexpr std::string_view kMenuLabel = "Zorvek";
inline constexpr std::string_view kShowOriginalLabel = "Show the original too";
inline constexpr std::string_view kActionLabelStart = "New conversations: ";
inline constexpr std::string_view kShowOriginalAction = "show the original too";

// What a menu choice made, in the menu's own words, for the IM with `who`
// (or the room `who`, when `room`): "Now sending in Zorvek to bob", "Now
// showing bob's messages in English".
std::string Confirmation(const Choice& choice, std::string_view who, bool room);
// The same for "Show the original too", now `on` or off.
std::string ShowOriginalConfirmation(bool on, std::string_view who, bool room);

// Whether `choice` is what `settings` hold.
bool IsCurrent(const Choice& choice, zorvek_bridge::Settings settings);

// `settings` with `choice` made.
zorvek_bridge::Settings WithChoice(zorvek_bridge::Settings settings, const Choice& choice);

// `label`, with "• " before it when `current`.
std::string Marked(std::string_view label, bool current);

}  // namespace zorvek_purple
