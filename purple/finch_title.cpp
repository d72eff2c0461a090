/*
 * Keeps each conversation's state in its title, for Finch only. Three signals lead to ShowState,
 * which strips any old state from the title and adds the present one; a conversation whose
 * standing is kOff gets its plain title. The titled pointer says whether this is active:
 * connecting sets it and restoring clears it.
 */
#include "finch_title.h"

#include <purple.h>

#include <string>

#include "conversation_keys.h"
#include "purple_bridge.h"
#include "window_title.h"

namespace zorvek_purple {

namespace {

// Finch's user interface id.
constexpr const char* kFinch = "gnt-purple";

PurpleBridge* titled = nullptr;  // the bridge whose states the titles show, while connected

void SetTitle(PurpleConversation* conversation, const std::string& title) {
  const char* now = purple_conversation_get_title(conversation);
  // Setting a title makes libpurple emit conversation-updated, which comes back here through
  // Updated and ShowState. Skipping an equal title ends that loop.
  if (now == nullptr || title != now) purple_conversation_set_title(conversation, title.c_str());
}

void ShowState(PurpleConversation* conversation) {
  if (titled == nullptr || conversation == nullptr) return;
  const char* now = purple_conversation_get_title(conversation);
  const zorvek_bridge::ConversationState state = titled->Core().StateOf(KeyOf(conversation));
  titled->Describe();
  // The old state is taken off first, or states would pile up with each refresh.
  const std::string plain = TitleWithoutState(now != nullptr ? now : "");
  SetTitle(conversation, state.standing == zorvek_bridge::Standing::kOff
                             ? plain
                             : TitleWithState(plain, zorvek_bridge::IndicatorText(state)));
}

void ShowEveryState() {
  for (GList* item = purple_get_conversations(); item != nullptr; item = item->next) {
    ShowState(static_cast<PurpleConversation*>(item->data));
  }
}

void Created(PurpleConversation* conversation, gpointer) { ShowState(conversation); }

// libpurple sets the plain title again (a buddy's alias changed, an XMPP
// IM renamed to the sender's full address): the state goes back on it.
void Updated(PurpleConversation* conversation, PurpleConvUpdateType type, gpointer) {
  if (type == PURPLE_CONV_UPDATE_TITLE) ShowState(conversation);
}

// RefreshMenusSoon() announces the plug-in again after every change.
void PluginAnnounced(PurplePlugin* plugin, gpointer owner) {
  // The plugin-load signal fires for other plug-ins too, and those are ignored.
  if (plugin == owner) ShowEveryState();
}

}  // namespace

void ConnectFinchTitles(void* owner, PurpleBridge& bridge) {
  // On other clients titled stays null, so RestoreFinchTitles does nothing there either.
  if (!purple_strequal(purple_core_get_ui(), kFinch)) return;
  titled = &bridge;
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "conversation-created", owner, PURPLE_CALLBACK(Created), nullptr);
  purple_signal_connect(conversations, "conversation-updated", owner, PURPLE_CALLBACK(Updated), nullptr);
  purple_signal_connect(purple_plugins_get_handle(), "plugin-load", owner, PURPLE_CALLBACK(PluginAnnounced), owner);
  // Conversations already open get no conversation-created signal now.
  ShowEveryState();
}

void RestoreFinchTitles() {
  if (titled == nullptr) return;
  // Cleared before the titles change: each change signals Updated, and ShowState would otherwise
  // put the state straight back.
  titled = nullptr;
  for (GList* item = purple_get_conversations(); item != nullptr; item = item->next) {
    auto* conversation = static_cast<PurpleConversation*>(item->data);
    const char* now = purple_conversation_get_title(conversation);
    SetTitle(conversation, TitleWithoutState(now != nullptr ? now : ""));
  }
}

}  // namespace zorvek_purple
