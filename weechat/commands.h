// /zorvek_in and /zorvek_out, for the query or channel they are typed in,
// and /zorvek status, the whole of the module's state.
#pragma once

namespace zorvek_weechat {

struct LoadedPlugin;

// Registers the commands, with their help and completion; WeeChat removes
// them when the plug-in is unloaded.
void HookTranslationCommands(LoadedPlugin& plugin);

}  // namespace zorvek_weechat
