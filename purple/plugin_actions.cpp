#include "plugin_actions.h"

#include <purple.h>

#include <string>

#include "menu_choices.h"
#include "menu_refresh.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

// Sets the defaults to the choice of the action's own index.
void Chosen(PurplePluginAction* action) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || action == nullptr) return;
  const auto item = static_cast<std::size_t>(GPOINTER_TO_INT(action->user_data));
  if (item >= kChoices.size()) return;
  zorvek_bridge::ConversationSettings& settings = bridge->Settings();
  settings.ChooseDefaults(WithChoice(settings.Defaults(), kChoices[item]));
  RefreshMenusSoon();
}

}  // namespace

GList* PluginActions(PurplePlugin*, void*) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const zorvek_bridge::Settings defaults =
      bridge != nullptr ? bridge->Settings().Defaults() : zorvek_bridge::Settings{};
  GList* actions = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    const std::string label = Marked(std::string(kActionLabelStart) + std::string(kChoices[i].action_label),
                                     IsCurrent(kChoices[i], defaults));
    PurplePluginAction* action = purple_plugin_action_new(label.c_str(), Chosen);
    action->user_data = GINT_TO_POINTER(static_cast<int>(i));
    actions = g_list_append(actions, action);
  }
  return actions;
}

}  // namespace zorvek_purple
