/*
 * Registers the commands a client types to the module and answers them through Tell, or as a table
 * for the listing. Reading or setting one direction is handed to the bridge's OnCommand, whose
 * reply lines are passed on unchanged. Clearing goes straight to the bridge's Choose, and listing
 * walks the stored targets and asks the bridge for each one's settings. TargetKey turns a name
 * into the bridge's key in all of these.
 */
#include "commands.h"

#include <znc/Modules.h>

#include <string>

#include "client_lines.h"
#include "module_loading.h"
#include "target_names.h"

namespace zorvek_znc {

namespace {

using zorvek_bridge::Settings;
using zorvek_bridge::State;
using zorvek_bridge::StateName;

// Runs the module's command `word` for the target named in `line` ("in bob
// 2"), with the rest of the line, if any, as its argument.
void RunModuleCommand(NetworkContext& context, const char* word, const CString& line) {
  const CString target = line.Token(1);
  if (!IsTargetName(target)) {
    Tell(context.module, "Name a nick or a channel: " + line.Token(0) + " TARGET [0|1|2]");
    return;
  }
  // Everything after the target counts: "in bob 2" passes "2", "in bob 2 x" passes "2 x", leaving
  // the bridge to judge it. A bare "in bob" passes null rather than an empty string.
  const CString argument = line.Token(2, true).Trim_n();
  const zorvek_bridge::CommandAnswer answer =
      context.bridge.OnCommand(TargetKey(target), word, argument.empty() ? nullptr : argument.c_str());
  for (const std::string& reply : answer.lines) Tell(context.module, reply);
}

void Clear(NetworkContext& context, const CString& line) {
  const CString target = line.Token(1);
  // An extra word is refused, so "clear bob 2" changes nothing.
  if (!IsTargetName(target) || !line.Token(2).empty()) {
    Tell(context.module, "Name a nick or a channel: clear TARGET");
    return;
  }
  context.bridge.Choose(TargetKey(target), Settings{});
  Tell(context.module,
       "Both settings of " + ShownName(FoldedName(target)) + " are None: sent as typed, shown as received.");
}

void Show(NetworkContext& context) {
  CTable table;
  table.AddColumn("Target");
  table.AddColumn("Received");
  table.AddColumn("Sent");
  for (const std::string& target : context.storage.Targets()) {
    const Settings settings = context.bridge.SettingsOf(TargetKey(target));
    // Skipped before AddRow, since a row added first would stay blank and keep the table from
    // being empty. One None is not enough to skip: a target with only "Sent" set is still listed.
    if (settings.incoming == State::None && settings.outgoing == State::None) continue;
    table.AddRow();
    table.SetCell("Target", ShownName(target));
    table.SetCell("Received", std::string(StateName(settings.incoming)));
    table.SetCell("Sent", std::string(StateName(settings.outgoing)));
  }
  // Column headers are not rows, so this also holds when every stored target was skipped.
  if (table.empty()) {
    Tell(context.module, "No target has a setting: everything is sent as typed and shown as received.");
  } else {
    // Every cell is short (names by ShownName): each row fits a line.
    context.module.PutModule(table);
  }
  if (const std::string argument = context.AdminArgument(); !argument.empty()) {
    Tell(context.module, ArgumentNote(argument));
  }
  Tell(context.module, context.ModuleStatus());
}

}  // namespace

// The handlers hold `context` by reference, so it must outlive the commands registered here.
void AddTranslationCommands(NetworkContext& context) {
  CModule& module = context.module;
  module.AddHelpCommand();
  module.AddCommand("in", COptionalTranslation("TARGET [0|1|2]"),
                    COptionalTranslation("Shows or sets how messages from TARGET (a nick or a channel) are shown: "
                                         "0 as received, 1 translated to English, 2 to Zorvek"),
                    [&context](const CString& line) { RunModuleCommand(context, "zorvek_in", line); });
  module.AddCommand("out", COptionalTranslation("TARGET [0|1|2]"),
                    COptionalTranslation("Shows or sets how your messages to TARGET (a nick or a channel) are sent: "
                                         "0 as typed, 1 translated to English, 2 to Zorvek"),
                    [&context](const CString& line) { RunModuleCommand(context, "zorvek_out", line); });
  module.AddCommand("clear", COptionalTranslation("TARGET"),
                    COptionalTranslation("Sets both of TARGET's settings to None; works also while Zorvek cannot run"),
                    [&context](const CString& line) { Clear(context, line); });
  module.AddCommand("show", COptionalTranslation(""),
                    COptionalTranslation("Shows every target's settings, and where user_zorvek is loaded from"),
                    [&context](const CString&) { Show(context); });
}

}  // namespace zorvek_znc
