// What the plug-in reads in IRC names and text, free of HexChat's types:
// ignore masks, and whether a message names you.
#pragma once

#include <string_view>

namespace zorvek_hexchat {

// Whether `address` ("nick!user@host") matches the ignore mask `mask`, in
// which "*" stands for any run of bytes and "?" for one; ASCII letters
// match in either case.
bool MatchesMask(std::string_view mask, std::string_view address);

// Whether `text` holds `word` as a whole word (not inside a longer name or
// word: "me" is not in "Welcome"), in any ASCII case.
bool HoldsWord(std::string_view text, std::string_view word);

}  // namespace zorvek_hexchat
