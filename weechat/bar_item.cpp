#include "bar_item.h"

#include <cstring>
#include <string>

#include "conversation_keys.h"
#include "translation_settings.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// "Zorvek in:English out:Zorvek"; WeeChat frees the text.
char* BuildItem(const void* pointer, void*, t_gui_bar_item*, t_gui_window*, t_gui_buffer* buffer, t_hashtable*) {
  if (buffer == nullptr) return nullptr;
  auto& context = *static_cast<BridgeContext*>(const_cast<void*>(pointer));
  const zorvek_bridge::Settings settings = context.conversations.SettingsOf(BufferKey(buffer));
  std::string text = "Zorvek in:";
  text += zorvek_bridge::ShortStateName(settings.incoming);
  text += " out:";
  text += zorvek_bridge::ShortStateName(settings.outgoing);
  return strdup(text.c_str());
}

}  // namespace

t_gui_bar_item* AddSettingsBarItem(BridgeContext& context) {
  return weechat_bar_item_new(kBarItemName, BuildItem, &context, nullptr);
}

}  // namespace zorvek_weechat
