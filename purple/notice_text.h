// The core's lines as libpurple shows them: a conversation reads every
// message it writes as HTML.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

// Plain `text` as HTML that shows it: "&", "<" and ">" escaped.
std::string PlainAsHtml(std::string_view text);

// The core's refusal `notice` of the message `typed` (libpurple's HTML, at
// the notice's end) as HTML: the core's words escaped; in the typed text only
// the tags, so that its markup shows as text while its entities still read as
// the characters typed (Pidgin and Finch send a typed "&" as "&amp;").
std::string RefusalAsHtml(std::string_view notice, std::string_view typed);

}  // namespace zorvek_purple
