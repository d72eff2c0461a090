#include "bar_item.h"

#include <cstring>
#include <string>

#include "buffers.h"
#include "loaded_plugin.h"
#include "translation_settings.h"
#include "weechat_api.h"

namespace zorvek_weechat {

namespace {

// "Zorvek in:English out:Zorvek", with "cannot run" after it in the error
// colour while a setting asks for the module and it cannot run; empty in a
// buffer that has no settings. WeeChat frees the text.
char* BuildItem(const void* pointer, void*, t_gui_bar_item*, t_gui_window*, t_gui_buffer* buffer, t_hashtable*) {
  if (!IsConversation(buffer)) return nullptr;
  auto& plugin = *static_cast<LoadedPlugin*>(const_cast<void*>(pointer));
  const zorvek_bridge::ConversationState state = plugin.bridge.StateOf(BufferKey(buffer));
  std::string text = "Zorvek in:";
  text += zorvek_bridge::ShortStateName(state.settings.incoming);
  text += " out:";
  text += zorvek_bridge::ShortStateName(state.settings.outgoing);
  if (state.standing == zorvek_bridge::Standing::kCannotRun) {
    text += " ";
    text += weechat_color("chat_prefix_error");
    text += "cannot run";
    text += weechat_color("bar_fg");
  }
  return strdup(text.c_str());
}

}  // namespace

t_gui_bar_item* AddSettingsBarItem(LoadedPlugin& plugin) {
  return weechat_bar_item_new(kBarItemName, BuildItem, &plugin, nullptr);
}

}  // namespace zorvek_weechat
