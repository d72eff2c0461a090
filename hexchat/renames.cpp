#include "renames.h"

#include <optional>
#include <string>
#include <string_view>

#include "conversations.h"
#include "hexchat_api.h"
#include "menus.h"
#include "printed_lines.h"

namespace zorvek_hexchat {

namespace {

// The tab of `nick`'s query on the current server, or null.
hexchat_context* QueryOf(const std::string& nick) {
  const std::string server = Info("server");
  hexchat_context* tab = ph->hexchat_find_context(ph, server.empty() ? nullptr : server.c_str(), nick.c_str());
  if (tab == nullptr) return nullptr;
  hexchat_context* before = ph->hexchat_get_context(ph);
  ph->hexchat_set_context(ph, tab);
  const bool query = CurrentTab().type == TabType::kQuery;
  ph->hexchat_set_context(ph, before);
  return query ? tab : nullptr;
}

// Prints `line` in `tab` when there is one.
void PrintIn(hexchat_context* tab, const std::string& line) {
  if (tab == nullptr) return;
  hexchat_context* before = ph->hexchat_get_context(ph);
  ph->hexchat_set_context(ph, tab);
  PrintLines(line);
  ph->hexchat_set_context(ph, before);
}

// ":OLD!user@host NICK :NEW" from the server.
int NickChanged(char* word[], char*[], void* data) {
  auto& context = *static_cast<PluginContext*>(data);
  std::string_view source = word[1];
  std::string_view renamed = word[3];
  if (!source.starts_with(':')) return HEXCHAT_EAT_NONE;
  source.remove_prefix(1);
  if (renamed.starts_with(':')) renamed.remove_prefix(1);
  const std::string old_nick(source.substr(0, source.find('!')));
  const std::string new_nick(renamed);
  // Your own nick is no conversation.
  const std::string own_nick = Info("nick");
  if (old_nick.empty() || new_nick.empty() || ph->hexchat_nickcmp(ph, old_nick.c_str(), own_nick.c_str()) == 0) {
    return HEXCHAT_EAT_NONE;
  }
  hexchat_context* old_tab = QueryOf(old_nick);
  hexchat_context* new_tab = QueryOf(new_nick);
  const std::string old_key = KeyFor(old_nick);
  std::optional<std::string> line;
  if (!IsSafeName(new_nick) || IsChannelName(new_nick)) {
    // No nick, whose key would be another conversation's: the settings are
    // dropped, so that no one else has them.
    const zorvek_bridge::Settings defaults = context.bridge.Defaults();
    if (context.bridge.SettingsOf(old_key) != defaults) {
      context.bridge.Choose(old_key, defaults);
      line = "Zorvek settings of " + old_nick + " are dropped: the server named it with no nick.";
    }
  } else {
    line = context.bridge.OnRename(old_key, KeyFor(new_nick), old_nick, new_nick);
  }
  if (line) PrintIn(old_tab != nullptr ? old_tab : new_tab, *line);
  // HexChat renames the tab once the hooks of the NICK line have run.
  RefreshMenusSoon(context);
  return HEXCHAT_EAT_NONE;
}

}  // namespace

void HookRenames(PluginContext& context) {
  ph->hexchat_hook_server(ph, "NICK", HEXCHAT_PRI_NORM, NickChanged, &context);
}

}  // namespace zorvek_hexchat
