/*
 * Turns text into the HTML a conversation shows and writes it there as system messages, at once or
 * from the main loop. Deferred lines gather in one queue, and the first of them starts a
 * zero-delay timeout. Its callback takes the whole queue, skips lines whose account is gone and
 * passes the others, in order, to the immediate write. Unloading cancels a pending timeout, since
 * its callback is the plug-in's own code.
 */
#include "system_lines.h"

#include <purple.h>

#include <ctime>
#include <vector>

#include "ascii.h"

namespace zorvek_purple {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
}

// The length of the line break ("<br>", "<br/>", "<br />", in any case) at
// the start of `html`, or 0.
std::size_t LineBreakAt(std::string_view html) {
  if (!zorvek_ascii::StartsWithIgnoringCase(html, "<br")) return 0;
  // For "<br />", end goes from 3 to 4 past the space and 5 past the slash, and the ">" there
  // gives 6; "<break>" stops at the "e" and gives 0.
  std::size_t end = 3;
  while (end < html.size() && html[end] == ' ') ++end;
  if (end < html.size() && html[end] == '/') ++end;
  return end < html.size() && html[end] == '>' ? end + 1 : 0;
}

// `html` with each line break, a tag or a newline, as one space.
void AppendOnOneLine(std::string& out, std::string_view html) {
  for (std::size_t at = 0; at < html.size();) {
    if (const std::size_t line_break = LineBreakAt(html.substr(at))) {
      out += ' ';
      at += line_break;
    } else {
      out += html[at] == '\n' || html[at] == '\r' ? ' ' : html[at];
      ++at;
    }
  }
}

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
  // Cleared before any writing, so a line queued during the loop starts a timeout of its own; the
  // swap keeps it out of the vector being looped over.
  timeout = 0;
  std::vector<Line> lines;
  lines.swap(waiting);
  for (const Line& line : lines) {
    // The account may have gone meanwhile.
    if (g_list_find(purple_accounts_get_all(), line.account) == nullptr) continue;
    // Looked up only now, by name: if the conversation has closed, the result is null and the line
    // is dropped.
    WriteSystemLine(purple_find_conversation_with_account(line.type, line.name.c_str(), line.account), line.html,
                    line.error);
  }
  return FALSE;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string html;
  AppendEscaped(html, text);
  return html;
}

std::string RefusalHtml(std::string_view notice, std::string_view typed) {
  // With no typed text at the end, nothing counts as markup and the whole notice is escaped.
  if (!notice.ends_with(typed)) return EscapeHtml(notice);
  std::string html;
  AppendEscaped(html, notice.substr(0, notice.size() - typed.size()));
  AppendOnOneLine(html, typed);
  return html;
}

void WriteSystemLine(PurpleConversation* conversation, std::string_view html, bool error) {
  if (conversation == nullptr) return;
  while (html.ends_with("<br>")) html.remove_suffix(4);
  // A string_view need not end in a null character, which c_str() below guarantees.
  const std::string line(html);
  int flags = PURPLE_MESSAGE_SYSTEM | PURPLE_MESSAGE_NO_LOG;
  if (error) flags |= PURPLE_MESSAGE_ERROR;
  purple_conversation_write(conversation, nullptr, line.c_str(), static_cast<PurpleMessageFlags>(flags),
                            std::time(nullptr));
}

void WriteSystemLineSoon(PurpleAccount* account, bool chat, const char* name, std::string html, bool error) {
  if (account == nullptr || name == nullptr) return;
  waiting.push_back({account, chat ? PURPLE_CONV_TYPE_CHAT : PURPLE_CONV_TYPE_IM, name, std::move(html), error});
  if (timeout == 0) timeout = purple_timeout_add(0, WriteWaiting, nullptr);
}

void DropLinesNotWritten() {
  if (timeout != 0) purple_timeout_remove(timeout);
  timeout = 0;
  waiting.clear();
}

}  // namespace zorvek_purple
