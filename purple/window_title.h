// A conversation window's title with the conversation's state after it, as
// Finch shows it.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

// "bob (Zorvek: sending)" for the title "bob" and the indicator's text.
std::string TitleWithState(std::string_view title, std::string_view indicator);

// `title` without the state TitleWithState() put after it, if any.
std::string TitleWithoutState(std::string_view title);

}  // namespace zorvek_purple
