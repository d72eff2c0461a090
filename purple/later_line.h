// A line written into a conversation once the message being received is
// shown: libpurple shows it after the receiving signals return.
#pragma once

#include <string>

typedef struct _PurpleAccount PurpleAccount;

namespace zorvek_purple {

// Writes `html` as a system line (an error line when `error`) into the IM
// (or, when `chat`, the room) named `name` on `account`, from the main loop.
void WriteSystemLineSoon(PurpleAccount* account, bool chat, const char* name, std::string html, bool error);

// Forgets the lines not written yet: the plug-in unloads.
void DropLinesNotWritten();

}  // namespace zorvek_purple
