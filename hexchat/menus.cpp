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

// Adds (or, with the same label, updates) one check item of the menu bar,
// checked when it is the focused tab's setting. Check items, not radio
// items: HexChat builds a new window's menu bar (a tab detached) item by
// item, and a radio item checked after the first of its group would make
// GTK uncheck that first one, whose handler then updates every window's
// menu bar, the new one's not made yet, and crashes. Unchecking the item
// chosen runs the same choice again, which keeps it.
void AddCheck(const Choice& choice, bool checked) {
  const std::string command = "\"" + ChooseCommand(choice) + "\"";
  Command(std::string("MENU -t") + (checked ? "1" : "0") + " ADD \"Zorvek/" + choice.label + "\" " + command + " " +
          command);
}

int RefreshNow(void* data) {
  auto& context = *static_cast<PluginContext*>(data);
  context.menus_refresh_pending = false;
  RefreshMenus(context);
  return 0;  // once
}

int FocusChanged(char*[], void* data) {
  RefreshMenusSoon(*static_cast<PluginContext*>(data));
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
  // The menu bar is the front tab's, whichever tab a command ran in: its
  // items' commands run there.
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
  for (const Choice& choice : kChoices) {
    const zorvek_bridge::State now = choice.direction[0] == 'o' ? state.settings.outgoing : state.settings.incoming;
    AddCheck(choice, now == choice.state);
  }
  ph->hexchat_set_context(ph, current);
}

void RefreshMenusSoon(PluginContext& context) {
  if (context.menus_refresh_pending) return;
  context.menus_refresh_pending = true;
  ph->hexchat_hook_timer(ph, 1, RefreshNow, &context);
}

void RemoveMenus() {
  Command("MENU DEL Zorvek");
  Command("MENU DEL \"$TAB/Zorvek\"");
  Command("MENU DEL \"$NICK/Zorvek\"");
}

}  // namespace zorvek_hexchat
