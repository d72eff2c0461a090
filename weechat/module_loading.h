// Where the plug-in finds the module, and what the user is told when it
// cannot load it.
#pragma once

#include <filesystem>
#include <vector>

#include "bridge_context.h"
#include "module_session.h"

struct t_gui_buffer;
struct t_hook;

namespace zorvek_weechat {

// The option naming the module file (plugins.var.zorvek.module_path).
inline constexpr const char* kModulePathOption = "module_path";

// Where to look for the module, in order: the module beside the plug-in
// file, then the module where installation puts it, found from the plug-in's
// folder so that a moved installation still works. When the option names a
// file, that file alone: the user chose it, and a wrong path is reported
// rather than hidden by another module that loads.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& plugin_file);

// The module's session; when it cannot load, null, after printing why in
// `buffer` (null: the core buffer). A hook with no buffer of its own passes
// `repeat` false, so a message does not print the same problem again.
zorvek_bridge::ModuleSession* ModuleOrReport(BridgeContext& context, t_gui_buffer* buffer, bool repeat);

// Adds the option with its description, and loads the module anew whenever
// the option changes, saying in the core buffer what came of it.
t_hook* WatchModulePathOption(BridgeContext& context);

}  // namespace zorvek_weechat
