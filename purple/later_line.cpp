/*
 * Queues lines and writes them in order from one zero-delay timeout.
 */
#include "later_line.h"

#include <purple.h>

#include <vector>

#include "system_line.h"

namespace zorvek_purple {

namespace {

// Keeps the account and name, not the conversation, which may be closed before the line is
// written.
struct Line {
  PurpleAccount* account;
  PurpleConversationType type;
  std::string name;
  std::string html;
  bool error;
};

std::vector<Line> waiting;
guint timeout = 0;

gboolean WriteWaiting(gpointer) {
  // Cleared because returning FALSE removes this source; a later line needs a new timeout.
  timeout = 0;
  std::vector<Line> lines;
  // Takes the batch first, so a line queued while writing doesn't disturb the loop.
  lines.swap(waiting);
  for (const Line& line : lines) {
    // The account may have gone meanwhile.
    if (g_list_find(purple_accounts_get_all(), line.account) == nullptr) continue;
    WriteSystemLine(purple_find_conversation_with_account(line.type, line.name.c_str(), line.account), line.html,
                    line.error);
  }
  return FALSE;
}

}  // namespace

void WriteSystemLineSoon(PurpleAccount* account, bool chat, const char* name, std::string html, bool error) {
  if (account == nullptr || name == nullptr) return;
  waiting.push_back({account, chat ? PURPLE_CONV_TYPE_CHAT : PURPLE_CONV_TYPE_IM, name, std::move(html), error});
  if (timeout == 0) timeout = purple_timeout_add(0, WriteWaiting, nullptr);
}

void DropLinesNotWritten() {
  // Otherwise the callback could run after the plug-in's code is unloaded.
  if (timeout != 0) purple_timeout_remove(timeout);
  timeout = 0;
  waiting.clear();
}

}  // namespace zorvek_purple
