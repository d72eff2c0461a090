#include "buddy_menu.h"

#include <purple.h>

#include <optional>
#include <string>

#include "conversation_keys.h"
#include "purple_bridge.h"
#include "zorvek_menu.h"

namespace zorvek_purple {

namespace {

// Pidgin's user interface id.
constexpr const char* kPidgin = "gtk-gaim";

// The room a buddy-list entry joins, by the name its conversation gets.
std::string RoomName(PurpleChat* chat) {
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
std::optional<std::string> KeyOfNode(PurpleBlistNode* node, PurpleConversation** conversation) {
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
    return ImKey(account, name);
  }
  if (PURPLE_BLIST_NODE_IS_CHAT(node)) {
    auto* chat = reinterpret_cast<PurpleChat*>(node);
    const std::string room = RoomName(chat);
    if (room.empty()) return std::nullopt;
    PurpleAccount* account = purple_chat_get_account(chat);
    if (conversation != nullptr) {
      *conversation = purple_find_conversation_with_account(PURPLE_CONV_TYPE_CHAT, room.c_str(), account);
    }
    return ChatKey(account, room.c_str());
  }
  return std::nullopt;
}

// Called by the client as cb(node, data).
void Chosen(PurpleBlistNode* node, gpointer data) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const std::optional<std::size_t> item = ItemOf(data);
  if (bridge == nullptr || node == nullptr || !item) return;
  PurpleConversation* conversation = nullptr;
  const std::optional<std::string> key = KeyOfNode(node, &conversation);
  if (key) Choose(*bridge, *item, *key, conversation);
}

void ExtendMenu(PurpleBlistNode* node, GList** menu, gpointer data) {
  if (node == nullptr || menu == nullptr) return;
  const std::optional<std::string> key = KeyOfNode(node, nullptr);
  if (!key) return;
  const zorvek_bridge::Settings settings = static_cast<PurpleBridge*>(data)->Core().SettingsOf(*key);
  *menu = g_list_append(*menu, ZorvekMenu(settings, PURPLE_CALLBACK(Chosen)));
}

}  // namespace

void ConnectBuddyMenu(void* owner, PurpleBridge& bridge) {
  if (purple_strequal(purple_core_get_ui(), kPidgin)) return;
  purple_signal_connect(purple_blist_get_handle(), "blist-node-extended-menu", owner, PURPLE_CALLBACK(ExtendMenu),
                        &bridge);
}

}  // namespace zorvek_purple
