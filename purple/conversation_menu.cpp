#include "conversation_menu.h"

#include <purple.h>

#include <string>

#include "conversation_keys.h"
#include "menu_choices.h"
#include "menu_refresh.h"
#include "preferences.h"
#include "purple_bridge.h"
#include "system_line.h"

namespace zorvek_purple {

namespace {

// What each menu item passes its callback: it must outlive the menu, which
// the client builds and frees as it likes.
constexpr std::array<int, kChoices.size() + 1> kItemData = [] {
  std::array<int, kChoices.size() + 1> data{};
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int>(i);
  return data;
}();
constexpr std::size_t kShowOriginalItem = kChoices.size();

void ToggleShowOriginal(PurpleConversation* conversation) {
  const bool on = !purple_prefs_get_bool(kShowOriginalPreference);
  purple_prefs_set_bool(kShowOriginalPreference, on);
  WriteSystemLine(conversation,
                  on ? "Original text shown with translations: on" : "Original text shown with translations: off");
}

// Called by the client as cb(conversation, data).
void Chosen(PurpleConversation* conversation, gpointer data) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || conversation == nullptr || data == nullptr) return;
  const auto item = static_cast<std::size_t>(*static_cast<const int*>(data));
  if (item == kShowOriginalItem) {
    ToggleShowOriginal(conversation);
  } else if (item < kChoices.size()) {
    // The module's own command sets it, and its reply says what is now on.
    bridge->RunCommand(conversation, kChoices[item].word, kChoices[item].argument);
  }
}

PurpleMenuAction* Item(std::string_view label, bool current, std::size_t item) {
  const std::string text = Marked(label, current);
  return purple_menu_action_new(text.c_str(), PURPLE_CALLBACK(Chosen), const_cast<int*>(&kItemData[item]), nullptr);
}

void ExtendMenu(PurpleConversation* conversation, GList** menu, gpointer data) {
  if (conversation == nullptr || menu == nullptr) return;
  auto& bridge = *static_cast<PurpleBridge*>(data);
  const zorvek_bridge::Settings settings = bridge.Settings().For(KeyOf(conversation));
  GList* items = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    items = g_list_append(items, Item(kChoices[i].menu_label, IsCurrent(kChoices[i], settings), i));
  }
  items =
      g_list_append(items, Item(kShowOriginalLabel, purple_prefs_get_bool(kShowOriginalPreference), kShowOriginalItem));
  const std::string label(kMenuLabel);
  *menu = g_list_append(*menu, purple_menu_action_new(label.c_str(), nullptr, nullptr, items));
}

}  // namespace

void ConnectConversationMenu(void* owner, PurpleBridge& bridge) {
  purple_signal_connect(purple_conversations_get_handle(), "conversation-extended-menu", owner,
                        PURPLE_CALLBACK(ExtendMenu), &bridge);
}

}  // namespace zorvek_purple
