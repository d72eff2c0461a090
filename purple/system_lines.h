// The bridge's own lines in a conversation: the core's words as the HTML
// libpurple reads every line as, written at once or once the message being
// received is shown.
#pragma once

#include <string>
#include <string_view>

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// Plain `text` as HTML that shows it: "&", "<" and ">" escaped.
std::string EscapeHtml(std::string_view text);

// The core's refusal `notice` of the message `typed` (libpurple's HTML, at
// the notice's end) as one line of HTML: the core's words escaped, then the
// text as typed with its markup as markup, so that it reads as the
// conversation showed it while typed; its line breaks become spaces.
std::string RefusalHtml(std::string_view notice, std::string_view typed);

// Writes `html` into `conversation` as a system message, not sent and not
// logged, marked as an error when `error` (Pidgin shows it in red);
// libpurple shows its "<br>" as line breaks, and a last "<br>" is dropped,
// which would show as an empty line.
void WriteSystemLine(PurpleConversation* conversation, std::string_view html, bool error = false);

// Writes `html` as a system line (an error line when `error`) into the IM
// (or, when `chat`, the room) named `name` on `account`, from the main loop:
// libpurple shows a message being received after the receiving signals
// return, and the line belongs after it.
void WriteSystemLineSoon(PurpleAccount* account, bool chat, const char* name, std::string html, bool error);

// Forgets the lines not written yet: the plug-in unloads.
void DropLinesNotWritten();

}  // namespace zorvek_purple
