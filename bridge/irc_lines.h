// Cutting an IRC message into the lines it goes out as.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "irc_text.h"
#include "protected_spans.h"

namespace zorvek_bridge {

// The lines `text` goes out as, each at most `max_bytes` long: cut at every
// line break (a line break inside a line would end the IRC line early), and
// where SplitIntoPieces() cuts the rest, never inside `spans` or a UTF-8
// character (a span longer than a line is cut, between two characters). The white space at a cut is left out, as IRC
// servers drop a space that ends a line; empty lines are left out too. Takes time linear in the length of `text` and
// the number of spans.
std::vector<TextRange> IrcLines(std::string_view text, const Spans& spans, std::size_t max_bytes);

}  // namespace zorvek_bridge
