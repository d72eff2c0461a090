// Spans that keep names as typed in rooms and channels: the member a
// message is addressed to, and channel names. A translated addressee no
// longer highlights the friend it names; a translated channel name names
// another channel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protected_spans.h"

namespace zorvek_bridge {

// Adds the addressee of `text`: a leading member name (after any tags and
// white space), in any ASCII case, followed by ":" or "," and then white
// space or the end, as in "bob: see you". The longest of `members` that
// fits is taken; none, when no member is named.
void AddAddressee(std::string_view text, const std::vector<std::string>& members, Spans& spans);

// Adds every channel name in `text`: one of `marks` (an IRC server's
// CHANTYPES) at the start or after a byte that is no letter, digit or "&",
// then the name up to white space, a control byte, ",", "<", ">" or the end,
// less any closing punctuation (".", "!", "?", ":", ";", ")").
void AddChannelNames(std::string_view text, Spans& spans, std::string_view marks = "#");

}  // namespace zorvek_bridge
