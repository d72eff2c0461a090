#include "zorvek_menu.h"

#include <purple.h>

#include <array>

#include "menu_choices.h"
#include "menu_refresh.h"
#include "preferences.h"
#include "purple_bridge.h"
#include "system_line.h"

namespace zorvek_purple {

namespace {

constexpr std::size_t kShowOriginalItem = kChoices.size();

// What each item passes its callback: it must outlive the menu, which the
// client builds and frees as it likes.
constexpr std::array<int, kChoices.size() + 1> kItemData = [] {
  std::array<int, kChoices.size() + 1> data{};
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int>(i);
  return data;
}();

PurpleMenuAction* Item(std::string_view label, bool current, std::size_t item, PurpleCallback chosen) {
  const std::string text = Marked(label, current);
  return purple_menu_action_new(text.c_str(), chosen, const_cast<int*>(&kItemData[item]), nullptr);
}

void ToggleShowOriginal(PurpleConversation* shown_in) {
  const bool on = !purple_prefs_get_bool(kShowOriginalPreference);
  purple_prefs_set_bool(kShowOriginalPreference, on);
  WriteSystemLine(shown_in,
                  on ? "Original text shown with translations: on" : "Original text shown with translations: off");
  RefreshMenusSoon();
}

}  // namespace

PurpleMenuAction* ZorvekMenu(zorvek_bridge::Settings settings, PurpleCallback chosen) {
  GList* items = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    items = g_list_append(items, Item(kChoices[i].menu_label, IsCurrent(kChoices[i], settings), i, chosen));
  }
  items = g_list_append(
      items, Item(kShowOriginalLabel, purple_prefs_get_bool(kShowOriginalPreference), kShowOriginalItem, chosen));
  const std::string label(kMenuLabel);
  return purple_menu_action_new(label.c_str(), nullptr, nullptr, items);
}

std::optional<std::size_t> ItemOf(const void* data) {
  for (std::size_t i = 0; i < kItemData.size(); ++i) {
    if (data == &kItemData[i]) return i;
  }
  return std::nullopt;
}

void Choose(PurpleBridge& bridge, std::size_t item, const std::string& key, PurpleConversation* shown_in) {
  if (item == kShowOriginalItem) {
    ToggleShowOriginal(shown_in);
  } else if (item < kChoices.size()) {
    bridge.RunCommand(key, shown_in, kChoices[item].word, kChoices[item].argument);
  }
}

}  // namespace zorvek_purple
