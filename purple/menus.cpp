#include "menus.h"

#include <purple.h>

#include <optional>
#include <string>
#include <vector>

#include "conversation_keys.h"
#include "preferences.h"
#include "purple_bridge.h"
#include "system_lines.h"

namespace zorvek_purple {

namespace {

// Pidgin's user interface id.
constexpr const char* kPidgin = "gtk-gaim";

constexpr std::string_view kMenuLabel = "Zorvek";
constexpr const char* kIncomingWord = "zorvek_in";
constexpr const char* kOutgoingWord = "zorvek_out";
constexpr std::string_view kShowOriginalLabel = "Show the original too";
constexpr std::string_view kActionLabelStart = "New conversations: ";
constexpr std::string_view kShowOriginalAction = "show the original too";
constexpr std::string_view kMark = "\xE2\x80\xA2 ";  // U+2022 BULLET and a space

// The item after the choices, in the menus and the actions alike.
constexpr std::size_t kShowOriginalItem = kChoices.size();

std::string_view DescribeState(zorvek_bridge::State state, bool outgoing) {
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
std::string NameMessagesOf(std::string_view who, bool room) {
  return room ? "the messages in " + std::string(who) : std::string(who) + "'s messages";
}

// Whether `choice` is what `settings` hold.
bool IsCurrent(const Choice& choice, zorvek_bridge::Settings settings) {
  return (choice.outgoing ? settings.outgoing : settings.incoming) == choice.state;
}

// `settings` with `choice` made.
zorvek_bridge::Settings ApplyChoice(zorvek_bridge::Settings settings, const Choice& choice) {
  (choice.outgoing ? settings.outgoing : settings.incoming) = choice.state;
  return settings;
}

// `label`, with "• " before it when `current`.
std::string MarkLabel(std::string_view label, bool current) {
  std::string marked = current ? std::string(kMark) : std::string();
  marked += label;
  return marked;
}

// What each submenu item passes its callback: it must outlive the menu,
// which the client builds and frees as it likes.
constexpr std::array<int, kChoices.size() + 1> kItemData = [] {
  std::array<int, kChoices.size() + 1> data{};
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int>(i);
  return data;
}();

// Which item `data` (as an item's callback receives it) stands for.
std::optional<std::size_t> FindItem(const void* data) {
  for (std::size_t i = 0; i < kItemData.size(); ++i) {
    if (data == &kItemData[i]) return i;
  }
  return std::nullopt;
}

PurpleMenuAction* MakeItem(std::string_view label, bool current, std::size_t item, PurpleCallback chosen) {
  const std::string text = MarkLabel(label, current);
  return purple_menu_action_new(text.c_str(), chosen, const_cast<int*>(&kItemData[item]), nullptr);
}

// The submenu for a conversation with `settings`; each item calls `chosen`
// with the client's own first argument and the item's data.
PurpleMenuAction* BuildZorvekMenu(zorvek_bridge::Settings settings, PurpleCallback chosen) {
  GList* items = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    items = g_list_append(items, MakeItem(kChoices[i].menu_label, IsCurrent(kChoices[i], settings), i, chosen));
  }
  items = g_list_append(items, MakeItem(kShowOriginalLabel, settings.show_original, kShowOriginalItem, chosen));
  const std::string label(kMenuLabel);
  return purple_menu_action_new(label.c_str(), nullptr, nullptr, items);
}

// Whom a conversation is with, as its line names them: a buddy's alias, else
// the name (an XMPP address without its resource; a room's occupant as
// "room@server/nick").
std::string NameWho(PurpleConversation* conversation) {
  PurpleAccount* account = purple_conversation_get_account(conversation);
  std::string name = purple_conversation_get_name(conversation);
  if (purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT) return name;
  if (IsRoomOccupant(account, name)) return name;
  if (purple_strequal(purple_account_get_protocol_id(account), "prpl-jabber")) name = name.substr(0, name.find('/'));
  PurpleBuddy* buddy = purple_find_buddy(account, name.c_str());
  const char* alias = buddy != nullptr ? purple_buddy_get_alias(buddy) : nullptr;
  return alias != nullptr && *alias != '\0' ? alias : name;
}

// Makes the choice of `item` for the conversation `key`: a setting, or "Show
// the original too". Its line goes to `shown_in` when that is not null. A
// setting is chosen as its command sets it (the module told, when it runs)
// and is kept all the same while it cannot run: nothing goes out
// untranslated then, and the line says so in the command's words.
void Choose(PurpleBridge& bridge, std::size_t item, const std::string& key, PurpleConversation* shown_in) {
  if (item > kShowOriginalItem) return;
  zorvek_bridge::Bridge& core = bridge.Core();
  zorvek_bridge::Settings settings = core.SettingsOf(key);
  std::vector<std::string> problem;  // the command's lines after its first: why it cannot run
  if (item == kShowOriginalItem) {
    settings.show_original = !settings.show_original;
    core.Choose(key, settings);
    // A received message's translation, asked for while the module cannot run.
    if (settings.incoming != zorvek_bridge::State::None && core.Session() == nullptr) {
      problem = core.OnCommand(key, kIncomingWord, nullptr).lines;
      if (!problem.empty()) problem.erase(problem.begin());  // the query's own line
    }
  } else {
    const Choice& choice = kChoices[item];
    static constexpr const char* kDigits[] = {"0", "1", "2"};
    const zorvek_bridge::CommandAnswer answer =
        core.OnCommand(key, choice.outgoing ? kOutgoingWord : kIncomingWord, kDigits[static_cast<int>(choice.state)]);
    problem = answer.lines;
    // The module's own answer to a set is the menu's line; anything else is kept.
    if (!answer.failed && !problem.empty() && zorvek_bridge::StateInReply(problem.front())) {
      problem.erase(problem.begin());
    }
    settings = core.SettingsOf(key);
  }
  bridge.Describe();
  RefreshMenusSoon();
  if (shown_in == nullptr) return;
  const bool room = purple_conversation_get_type(shown_in) == PURPLE_CONV_TYPE_CHAT;
  const std::string who = NameWho(shown_in);
  std::string line = item == kShowOriginalItem ? DescribeShowOriginal(settings.show_original, who, room)
                                               : DescribeChoice(kChoices[item], who, room);
  line += '.';
  for (const std::string& more : problem) {
    line += ' ';
    line += more;
  }
  const bool cannot_run = core.StateOf(key).standing == zorvek_bridge::Standing::kCannotRun;
  WriteSystemLine(shown_in, EscapeHtml(line), cannot_run);
}

// A conversation's submenu item, called by the client as cb(conversation, data).
void ConversationItemChosen(PurpleConversation* conversation, gpointer data) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const std::optional<std::size_t> item = FindItem(data);
  if (bridge == nullptr || conversation == nullptr || !item) return;
  Choose(*bridge, *item, MakeKey(conversation), conversation);
}

void ExtendConversationMenu(PurpleConversation* conversation, GList** menu, gpointer) {
  if (conversation == nullptr || menu == nullptr) return;
  if (PurpleMenuAction* submenu = BuildConversationMenu(conversation)) *menu = g_list_append(*menu, submenu);
}

// The room a buddy-list entry joins, by the name its conversation gets.
std::string NameRoom(PurpleChat* chat) {
  PurplePlugin* protocol = purple_find_prpl(purple_account_get_protocol_id(purple_chat_get_account(chat)));
  PurplePluginProtocolInfo* info = protocol != nullptr ? PURPLE_PLUGIN_PROTOCOL_INFO(protocol) : nullptr;
  if (info == nullptr || info->get_chat_name == nullptr) return {};
  char* name = info->get_chat_name(purple_chat_get_components(chat));
  std::string room = name != nullptr ? name : "";
  g_free(name);
  return room;
}

// The key of a buddy, a contact or a room, and its open conversation (an IM is opened
// for the reply; a room is not joined for it).
std::optional<std::string> MakeNodeKey(PurpleBlistNode* node, PurpleConversation** conversation) {
  // Finch lists contacts; a contact's conversation is its chosen buddy's.
  if (PURPLE_BLIST_NODE_IS_CONTACT(node)) {
    PurpleBuddy* buddy = purple_contact_get_priority_buddy(reinterpret_cast<PurpleContact*>(node));
    if (buddy == nullptr) return std::nullopt;
    node = reinterpret_cast<PurpleBlistNode*>(buddy);
  }
  if (PURPLE_BLIST_NODE_IS_BUDDY(node)) {
    auto* buddy = reinterpret_cast<PurpleBuddy*>(node);
    PurpleAccount* account = purple_buddy_get_account(buddy);
    const char* name = purple_buddy_get_name(buddy);
    if (conversation != nullptr) {
      *conversation = purple_find_conversation_with_account(PURPLE_CONV_TYPE_IM, name, account);
      if (*conversation == nullptr) *conversation = purple_conversation_new(PURPLE_CONV_TYPE_IM, account, name);
    }
    return MakeImKey(account, name);
  }
  if (PURPLE_BLIST_NODE_IS_CHAT(node)) {
    auto* chat = reinterpret_cast<PurpleChat*>(node);
    const std::string room = NameRoom(chat);
    if (room.empty()) return std::nullopt;
    PurpleAccount* account = purple_chat_get_account(chat);
    if (conversation != nullptr) {
      *conversation = purple_find_conversation_with_account(PURPLE_CONV_TYPE_CHAT, room.c_str(), account);
    }
    return MakeChatKey(account, room.c_str());
  }
  return std::nullopt;
}

// A buddy's or room's submenu item, called by the client as cb(node, data).
void NodeItemChosen(PurpleBlistNode* node, gpointer data) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const std::optional<std::size_t> item = FindItem(data);
  if (bridge == nullptr || node == nullptr || !item) return;
  PurpleConversation* conversation = nullptr;
  const std::optional<std::string> key = MakeNodeKey(node, &conversation);
  if (key) Choose(*bridge, *item, *key, conversation);
}

void ExtendNodeMenu(PurpleBlistNode* node, GList** menu, gpointer) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || node == nullptr || menu == nullptr) return;
  const std::optional<std::string> key = MakeNodeKey(node, nullptr);
  if (!key) return;
  const zorvek_bridge::Settings settings = bridge->Core().SettingsOf(*key);
  *menu = g_list_append(*menu, BuildZorvekMenu(settings, PURPLE_CALLBACK(NodeItemChosen)));
}

// Sets the defaults to the choice of the action's own index.
void ActionChosen(PurplePluginAction* action) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr || action == nullptr) return;
  const auto item = static_cast<std::size_t>(GPOINTER_TO_INT(action->user_data));
  zorvek_bridge::Settings defaults = bridge->Core().Defaults();
  if (item == kShowOriginalItem) {
    defaults.show_original = !defaults.show_original;
  } else if (item < kChoices.size()) {
    defaults = ApplyChoice(defaults, kChoices[item]);
  } else {
    return;
  }
  bridge->Core().ChooseDefaults(defaults);
  RefreshMenusSoon();
}

PurplePluginAction* MakeAction(const std::string& label, bool current, std::size_t item) {
  const std::string text = MarkLabel(std::string(kActionLabelStart) + label, current);
  PurplePluginAction* action = purple_plugin_action_new(text.c_str(), ActionChosen);
  action->user_data = GINT_TO_POINTER(static_cast<int>(item));
  return action;
}

gboolean RefreshMenus(gpointer) {
  PurplePlugin* plugin = purple_plugins_find_with_id(kPluginId);
  if (plugin != nullptr && purple_plugin_is_loaded(plugin)) {
    purple_signal_emit(purple_plugins_get_handle(), "plugin-load", plugin);
  }
  return FALSE;
}

}  // namespace

std::string DescribeChoice(const Choice& choice, std::string_view who, bool room) {
  const std::string_view how = DescribeState(choice.state, choice.outgoing);
  if (choice.outgoing) return "Now sending " + std::string(how) + " to " + std::string(who);
  return "Now showing " + NameMessagesOf(who, room) + " " + std::string(how);
}

std::string DescribeShowOriginal(bool on, std::string_view who, bool room) {
  return "Now showing " + NameMessagesOf(who, room) +
         (on ? " with the original after a translation" : " without the original after a translation");
}

PurpleMenuAction* BuildConversationMenu(PurpleConversation* conversation) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (bridge == nullptr) return nullptr;
  return BuildZorvekMenu(bridge->Core().SettingsOf(MakeKey(conversation)), PURPLE_CALLBACK(ConversationItemChosen));
}

void ConnectMenus(void* owner) {
  purple_signal_connect(purple_conversations_get_handle(), "conversation-extended-menu", owner,
                        PURPLE_CALLBACK(ExtendConversationMenu), nullptr);
  if (purple_strequal(purple_core_get_ui(), kPidgin)) return;
  purple_signal_connect(purple_blist_get_handle(), "blist-node-extended-menu", owner, PURPLE_CALLBACK(ExtendNodeMenu),
                        nullptr);
}

GList* BuildPluginActions(PurplePlugin*, void*) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const zorvek_bridge::Settings defaults = bridge != nullptr ? bridge->Core().Defaults() : zorvek_bridge::Settings{};
  GList* actions = nullptr;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    actions =
        g_list_append(actions, MakeAction(std::string(kChoices[i].action_label), IsCurrent(kChoices[i], defaults), i));
  }
  actions =
      g_list_append(actions, MakeAction(std::string(kShowOriginalAction), defaults.show_original, kShowOriginalItem));
  return actions;
}

void RefreshMenusSoon() { purple_timeout_add(0, RefreshMenus, nullptr); }

}  // namespace zorvek_purple
