#include "menus.h"

#include <string>

#include "conversations.h"
#include "hexchat_api.h"

namespace zorvek_hexchat {

namespace {

struct Choice {
  const char* label;
  const char* direction;  // as ZORVEK CHOOSE takes it
  zorvek_bridge::State state;
};

// The first of each three names its radio group.
constexpr Choice kChoices[] = {
    {"Send as typed (0)", "out", zorvek_bridge::State::None},
    {"Send to English (1)", "out", zorvek_bridge::State::ToEnglish},
    {"Send to Zorvek (2)", "out", zorvek_bridge::State::ToZorvek},
    {"Show as received (0)", "in", zorvek_bridge::State::None},
    {"Show in English (1)", "in", zorvek_bridge::State::ToEnglish},
    {"Show in Zorvek (2)", "in", zorvek_bridge::State::ToZorvek},
};

std::string ChooseCommand(const Choice& choice) {
  return std::string("zorvek choose ") + choice.direction + " " + std::to_string(static_cast<int>(choice.state));
}

// Adds (or, with the same label and command, updates) one radio item of the
// menu bar, checked when it is the focused tab's setting.
void AddRadio(const Choice& choice, const Choice& group, bool checked) {
  Command(std::string("MENU -r") + (checked ? "1" : "0") + ",\"" + group.label + "\" ADD \"Zorvek/" + choice.label +
          "\" \"" + ChooseCommand(choice) + "\"");
}

int FocusChanged(char*[], void* data) {
  RefreshMenus(*static_cast<PluginContext*>(data));
  return HEXCHAT_EAT_NONE;
}

}  // namespace

void AddMenus(PluginContext& context) {
  Command("MENU -p-1 ADD Zorvek");
  Command("MENU ADD \"$TAB/Zorvek\"");
  Command("MENU ADD \"$NICK/Zorvek\"");
  for (const Choice& choice : kChoices) {
    // HexChat puts the clicked tab's name, or the nick's, for %s.
    Command(std::string("MENU ADD \"$TAB/Zorvek/") + choice.label + "\" \"" + ChooseCommand(choice) + " %s\"");
    Command(std::string("MENU ADD \"$NICK/Zorvek/") + choice.label + "\" \"" + ChooseCommand(choice) + " %s\"");
  }
  RefreshMenus(context);
  Command("MENU ADD \"Zorvek/-\"");
  Command("MENU ADD \"Zorvek/Module status\" \"zorvek status\"");
  ph->hexchat_hook_print(ph, "Focus Tab", HEXCHAT_PRI_NORM, FocusChanged, &context);
}

void RefreshMenus(PluginContext& context) {
  // The menu bar is the front tab's, whichever tab a command ran in: a radio
  // item brought in step runs its command there.
  hexchat_context* current = ph->hexchat_get_context(ph);
  hexchat_context* front = ph->hexchat_find_context(ph, nullptr, nullptr);
  if (front != nullptr) ph->hexchat_set_context(ph, front);
  const std::string key = CurrentKey();
  const zorvek_bridge::ConversationState state = context.bridge.StateOf(key);
  const std::string label = zorvek_bridge::IndicatorText(state);
  if (label != context.indicator_shown) {
    if (!context.indicator_shown.empty()) Command("MENU DEL \"Zorvek/" + context.indicator_shown + "\"");
    // Disabled, but with a command: an item with none would be a submenu.
    Command("MENU -e0 -p0 ADD \"Zorvek/" + label + "\" \"zorvek status\"");
    context.indicator_shown = label;
  }
  for (std::size_t i = 0; i < std::size(kChoices); ++i) {
    const Choice& choice = kChoices[i];
    const zorvek_bridge::State now = choice.direction[0] == 'o' ? state.settings.outgoing : state.settings.incoming;
    AddRadio(choice, kChoices[i - i % 3], now == choice.state);
  }
  ph->hexchat_set_context(ph, current);
}

void RemoveMenus() {
  Command("MENU DEL Zorvek");
  Command("MENU DEL \"$TAB/Zorvek\"");
  Command("MENU DEL \"$NICK/Zorvek\"");
}

}  // namespace zorvek_hexchat
