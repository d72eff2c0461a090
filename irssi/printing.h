// The module's lines in irssi's windows: "zorvek: " before each, and errors
// at irssi's client error level, in its error colour.
#pragma once

#include <string_view>

struct _SERVER_REC;
struct _WI_ITEM_REC;

namespace zorvek_irssi {

// In the window of the conversation `target` on `server` (irssi's closest
// window when it has none; the status window with both null).
void PrintLine(_SERVER_REC* server, std::string_view target, std::string_view line);
void PrintError(_SERVER_REC* server, std::string_view target, std::string_view line);

// In the window of `item`, a channel or query (where irssi logs it for that
// conversation); in the status window for none.
void PrintLineFor(_WI_ITEM_REC* item, std::string_view line);
void PrintErrorFor(_WI_ITEM_REC* item, std::string_view line);

}  // namespace zorvek_irssi
