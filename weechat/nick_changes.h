// Settings that follow people: when someone changes nick, their query's
// settings go with them.
#pragma once

namespace zorvek_weechat {

struct LoadedPlugin;

void HookNickChanges(LoadedPlugin& plugin);

}  // namespace zorvek_weechat
