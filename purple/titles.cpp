#include "titles.h"

#include <purple.h>

#include "conversation_keys.h"
#include "purple_bridge.h"

namespace zorvek_purple {

namespace {

// What every indicator's text starts with, after the title.
constexpr std::string_view kStateStart = " (Zorvek: ";

// Finch's user interface id.
constexpr const char* kFinch = "gnt-purple";

bool titled = false;  // whether the titles show the states: the client is Finch, and the plug-in loaded

void SetTitle(PurpleConversation* conversation, const std::string& title) {
  const char* now = purple_conversation_get_title(conversation);
  if (now == nullptr || title != now) purple_conversation_set_title(conversation, title.c_str());
}

void ShowState(PurpleConversation* conversation) {
  PurpleBridge* bridge = PurpleBridge::Loaded();
  if (!titled || bridge == nullptr || conversation == nullptr) return;
  const char* now = purple_conversation_get_title(conversation);
  const zorvek_bridge::ConversationState state = bridge->Core().StateOf(MakeKey(conversation));
  bridge->Describe();
  const std::string plain = RemoveStateFromTitle(now != nullptr ? now : "");
  SetTitle(conversation, state.standing == zorvek_bridge::Standing::kOff
                             ? plain
                             : AddStateToTitle(plain, zorvek_bridge::IndicatorText(state)));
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
  if (plugin == owner) ShowEveryState();
}

}  // namespace

std::string AddStateToTitle(std::string_view title, std::string_view indicator) {
  return std::string(title) + " (" + std::string(indicator) + ")";
}

std::string RemoveStateFromTitle(std::string_view title) {
  const std::size_t start = title.rfind(kStateStart);
  if (start == std::string_view::npos || !title.ends_with(')')) return std::string(title);
  return std::string(title.substr(0, start));
}

void ConnectFinchTitles(void* owner) {
  if (!purple_strequal(purple_core_get_ui(), kFinch)) return;
  titled = true;
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "conversation-created", owner, PURPLE_CALLBACK(Created), nullptr);
  purple_signal_connect(conversations, "conversation-updated", owner, PURPLE_CALLBACK(Updated), nullptr);
  purple_signal_connect(purple_plugins_get_handle(), "plugin-load", owner, PURPLE_CALLBACK(PluginAnnounced), owner);
  ShowEveryState();
}

void RestoreFinchTitles() {
  if (!titled) return;
  titled = false;
  for (GList* item = purple_get_conversations(); item != nullptr; item = item->next) {
    auto* conversation = static_cast<PurpleConversation*>(item->data);
    const char* now = purple_conversation_get_title(conversation);
    SetTitle(conversation, RemoveStateFromTitle(now != nullptr ? now : ""));
  }
}

}  // namespace zorvek_purple
