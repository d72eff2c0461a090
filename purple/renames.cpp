#include "renames.h"

#include <purple.h>

#include <map>
#include <optional>
#include <string>

#include "conversation_keys.h"
#include "menus.h"
#include "purple_bridge.h"
#include "system_lines.h"

namespace zorvek_purple {

namespace {

struct Known {
  std::string key;
  std::string name;
};

std::map<PurpleConversation*, Known> known;  // each open IM, by the key and name it had last

void Remember(PurpleConversation* conversation) {
  if (purple_conversation_get_type(conversation) != PURPLE_CONV_TYPE_IM) return;
  const char* name = purple_conversation_get_name(conversation);
  known[conversation] = {MakeKey(conversation), name != nullptr ? name : ""};
}

void Created(PurpleConversation* conversation, gpointer) { Remember(conversation); }

void Deleting(PurpleConversation* conversation, gpointer) { known.erase(conversation); }

// libpurple sets the title again after every rename.
void Updated(PurpleConversation* conversation, PurpleConvUpdateType type, gpointer) {
  if (type != PURPLE_CONV_UPDATE_TITLE) return;
  const auto found = known.find(conversation);
  if (found == known.end()) {
    Remember(conversation);
    return;
  }
  const Known before = found->second;
  Remember(conversation);
  const Known& now = known[conversation];
  PurpleBridge* bridge = PurpleBridge::Loaded();
  // A key may change with no rename (a room left, which its occupants'
  // names are keyed by): only a new name moves settings.
  if (bridge == nullptr || now.key == before.key || now.name == before.name) return;
  const std::optional<std::string> line = bridge->Core().OnRename(before.key, now.key, before.name, now.name);
  RefreshMenusSoon();
  if (line) WriteSystemLine(conversation, EscapeHtml(*line));
}

}  // namespace

void FollowRenames(void* owner) {
  known.clear();
  for (GList* item = purple_get_conversations(); item != nullptr; item = item->next) {
    Remember(static_cast<PurpleConversation*>(item->data));
  }
  void* conversations = purple_conversations_get_handle();
  purple_signal_connect(conversations, "conversation-created", owner, PURPLE_CALLBACK(Created), nullptr);
  purple_signal_connect(conversations, "deleting-conversation", owner, PURPLE_CALLBACK(Deleting), nullptr);
  purple_signal_connect(conversations, "conversation-updated", owner, PURPLE_CALLBACK(Updated), nullptr);
}

void StopFollowingRenames() { known.clear(); }

}  // namespace zorvek_purple
