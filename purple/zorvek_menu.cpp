#include "zorvek_menu.h"

#include <purple.h>

#include <array>

#include "menu_choices.h"
#include "menu_refresh.h"
#include "notice_text.h"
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

// Whom a conversation is with, as its line names them: a buddy's alias, else
// the name (an XMPP address without its resource).
std::string Who(PurpleConversation* conversation) {
  PurpleAccount* account = purple_conversation_get_account(conversation);
  std::string name = purple_conversation_get_name(conversation);
  if (purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT) return name;
  if (purple_strequal(purple_account_get_protocol_id(account), "prpl-jabber")) name = name.substr(0, name.find('/'));
  PurpleBuddy* buddy = purple_find_buddy(account, name.c_str());
  const char* alias = buddy != nullptr ? purple_buddy_get_alias(buddy) : nullptr;
  return alias != nullptr && *alias != '\0' ? alias : name;
}

}  // namespace

PurpleMenuAction* ZorvekMenu(zorvek_bridge::Settings settings, PurpleCallback chosen) {
  GList* items = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    items = g_list_append(items, Item(kChoices[i].menu_label, IsCurrent(kChoices[i], settings), i, chosen));
  }
  items = g_list_append(items, Item(kShowOriginalLabel, settings.show_original, kShowOriginalItem, chosen));
  const std::string label(kMenuLabel);
  return purple_menu_action_new(label.c_str(), nullptr, nullptr, items);
}

std::optional<std::size_t> ItemOf(const void* data) {
  for (std::size_t i = 0; i < kItemData.size(); ++i) {
    if (data == &kItemData[i]) return i;
  }
  return std::nullopt;
}

// A choice is the conversation's setting at once, the module needed or not:
// while it cannot run, nothing goes out untranslated, and the line says so.
void Choose(PurpleBridge& bridge, std::size_t item, const std::string& key, PurpleConversation* shown_in) {
  if (item > kShowOriginalItem) return;
  zorvek_bridge::Bridge& core = bridge.Core();
  zorvek_bridge::Settings settings = core.SettingsOf(key);
  if (item == kShowOriginalItem) {
    settings.show_original = !settings.show_original;
  } else {
    settings = WithChoice(settings, kChoices[item]);
  }
  core.Choose(key, settings);
  RefreshMenusSoon();
  if (shown_in == nullptr) return;
  const bool room = purple_conversation_get_type(shown_in) == PURPLE_CONV_TYPE_CHAT;
  const std::string who = Who(shown_in);
  std::string line = item == kShowOriginalItem ? ShowOriginalConfirmation(settings.show_original, who, room)
                                               : Confirmation(kChoices[item], who, room);
  line += '.';
  // Looked for again, should the file be back: the line says how it stands now.
  if (settings.incoming != zorvek_bridge::State::None || settings.outgoing != zorvek_bridge::State::None) {
    core.Session();
  }
  const bool cannot_run = core.StateOf(key).standing == zorvek_bridge::Standing::kCannotRun;
  bridge.Describe();
  if (cannot_run) line += " " + core.ModuleStatus();
  WriteSystemLine(shown_in, PlainAsHtml(line), cannot_run);
}

}  // namespace zorvek_purple
