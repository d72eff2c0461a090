// The spans of a message in a HexChat tab that the module must leave alone.
#pragma once

#include <string_view>

#include "protected_spans.h"

namespace zorvek_hexchat {

// IRC's own (formatting codes, "<" and ">", web addresses), channel names,
// and, in a channel, a leading "nick: " naming one of the current channel's
// members, who would not be highlighted by a translated nick.
zorvek_bridge::Spans MessageSpans(std::string_view text, bool in_channel);

}  // namespace zorvek_hexchat
