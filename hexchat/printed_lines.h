// What the plug-in prints in a tab, in lines HexChat and an IRC log can
// take: at most 510 bytes each, cut at spaces or else between UTF-8
// characters, so that a long name or a long text typed never makes one
// line too long.
#pragma once

#include <string_view>

namespace zorvek_hexchat {

inline constexpr std::size_t kMostPrintedBytes = 510;

// `text` in the current tab, as plain lines.
void PrintLines(std::string_view text);

// `text` in the current tab in HexChat's own style for errors (its "Server
// Error" event): a message refused, a setting that could not be kept.
void PrintError(std::string_view text);

}  // namespace zorvek_hexchat
