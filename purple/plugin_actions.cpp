/*
 * Builds the plug-in's actions from the current defaults and applies the one picked. Both halves
 * share only the number in an action's user_data: an index into kChoices, or the one just past its
 * end for the show-original switch. The marks are fixed when the list is built, so a pick stores
 * the new defaults and then asks for a refresh.
 */
#include "plugin_actions.h"

#include <purple.h>

#include <string>

#include "menu_choices.h"
#include "menu_refresh.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

// The action after the choices: "Show the original too" for new conversations.
constexpr std::size_t kShowOriginalItem = kChoices.size();

// Sets the defaults to the choice of the action's own index.
void Chosen(PurplePluginAction* action) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || action == nullptr) return;
  // A negative number turns into a huge one here, so it fails both tests below and changes
  // nothing.
  const auto item = static_cast<std::size_t>(GPOINTER_TO_INT(action->user_data));
  zorvek_bridge::Settings defaults = bridge->Core().Defaults();
  if (item == kShowOriginalItem) {
    defaults.show_original = !defaults.show_original;
  } else if (item < kChoices.size()) {
    defaults = WithChoice(defaults, kChoices[item]);
  } else {
    return;
  }
  bridge->Core().ChooseDefaults(defaults);
  RefreshMenusSoon();
}

PurplePluginAction* Action(const std::string& label, bool current, std::size_t item) {
  const std::string text = Marked(std::string(kActionLabelStart) + label, current);
  PurplePluginAction* action = purple_plugin_action_new(text.c_str(), Chosen);
  // Index 0 is stored as a null pointer, so a null user_data means the first choice.
  action->user_data = GINT_TO_POINTER(static_cast<int>(item));
  return action;
}

}  // namespace

GList* PluginActions(PurplePlugin*, void*) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  // With no bridge loaded the list is still built, marked from default settings.
  const zorvek_bridge::Settings defaults = bridge != nullptr ? bridge->Core().Defaults() : zorvek_bridge::Settings{};
  GList* actions = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    actions =
        g_list_append(actions, Action(std::string(kChoices[i].action_label), IsCurrent(kChoices[i], defaults), i));
  }
  actions = g_list_append(actions, Action(std::string(kShowOriginalAction), defaults.show_original, kShowOriginalItem));
  return actions;
}

}  // namespace zorvek_purple
