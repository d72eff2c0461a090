/*
 * Hooks a submenu into libpurple's conversation menu: the signal builds it from the conversation's
 * current settings, and picking an item calls Chosen, which applies that item to the conversation
 * it was picked in.
 */
#include "conversation_menu.h"

#include <purple.h>

#include "conversation_keys.h"
#include "purple_bridge.h"
#include "zorvek_menu.h"

namespace zorvek_purple {

namespace {

// Called by the client as cb(conversation, data).
void Chosen(PurpleConversation* conversation, gpointer data) {
  // Here data holds the chosen item, not the bridge, so the bridge is looked up; when there is
  // none, the choice is ignored.
  PurpleBridge* bridge = PurpleBridge::Loaded();
  const std::optional<std::size_t> item = ItemOf(data);
  if (bridge == nullptr || conversation == nullptr || !item) return;
  Choose(*bridge, *item, KeyOf(conversation), conversation);
}

void ExtendMenu(PurpleConversation* conversation, GList** menu, gpointer data) {
  if (conversation == nullptr || menu == nullptr) return;
  *menu = g_list_append(*menu, ConversationZorvekMenu(*static_cast<PurpleBridge*>(data), conversation));
}

}  // namespace

PurpleMenuAction* ConversationZorvekMenu(PurpleBridge& bridge, PurpleConversation* conversation) {
  return ZorvekMenu(bridge.Core().SettingsOf(KeyOf(conversation)), PURPLE_CALLBACK(Chosen));
}

void ConnectConversationMenu(void* owner, PurpleBridge& bridge) {
  // libpurple keeps this pointer to the bridge, so the bridge must outlive the connection.
  purple_signal_connect(purple_conversations_get_handle(), "conversation-extended-menu", owner,
                        PURPLE_CALLBACK(ExtendMenu), &bridge);
}

}  // namespace zorvek_purple
