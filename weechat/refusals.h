// The lines that tell of a message not sent, each with the text as typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct t_gui_buffer;

namespace zorvek_weechat {

// The longest line a refusal prints, WeeChat's error prefix and "zorvek: "
// included: what an IRC line may hold.
inline constexpr std::size_t kMostRefusalBytes = 512;

// The bridge's `notice` for a message not sent, which ends with `typed`, as
// the lines to print: the notice itself when it fits, else one line for
// each piece of `typed`, cut at spaces and never inside a UTF-8 character.
std::vector<std::string> RefusalLines(std::string_view notice, std::string_view typed);

// Prints them in `buffer` (null: the core buffer), in WeeChat's error style.
void ShowRefusal(t_gui_buffer* buffer, std::string_view notice, std::string_view typed);

}  // namespace zorvek_weechat
