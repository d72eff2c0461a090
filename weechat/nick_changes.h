// Settings that follow people: when someone changes nick, their query's
// settings go with them, unless the new nick has settings of its own, which
// it keeps; the query's buffer says which.
#pragma once

namespace zorvek_weechat {

struct LoadedPlugin;

void HookNickChanges(LoadedPlugin& plugin);

}  // namespace zorvek_weechat
