// What the plug-in's hooks share while it is loaded: its configuration
// file, the module (found and loaded on first need) and the bridge core that
// answers each command and message.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge.h"
#include "config_file.h"

struct t_hook;

namespace zorvek_weechat {

// A line to show in a conversation once WeeChat has shown the message that
// caused it.
struct PendingNotice {
  std::string server;
  std::string name;  // the query's nick or the channel
  std::string text;
  std::string typed;  // for a refusal: the text as typed, which `text` ends with
};

struct LoadedPlugin {
  explicit LoadedPlugin(const std::filesystem::path& plugin_file);

  // Redraws the bar item when the module's state changed since the last call.
  void NoteModuleState();

  ConfigFile config;
  std::shared_ptr<zorvek_bridge::ModuleOnDemand> module;
  zorvek_bridge::Bridge bridge;
  std::vector<PendingNotice> pending;
  t_hook* pending_timer = nullptr;  // shows `pending` once WeeChat has shown what you typed
  std::string shown_problem;        // the module's problem the bar item was last drawn with
};

// The ways out of a problem, as the core's lines name them, and where the
// whole problem is told: /zorvek status.
zorvek_bridge::ClientWords WeeChatWords();

}  // namespace zorvek_weechat
