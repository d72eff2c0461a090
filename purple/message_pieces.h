// Cutting a long message into pieces the module translates whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvek_purple {

// Splits `text` into consecutive pieces of at most `max_chars` characters
// that join back into `text`. Each cut lies outside any markup tag (as the
// module reads tags: from "<" to the first ">"), outside a character entity
// and not inside a UTF-8 character, preferably after white space or next to
// a tag. Only a tag longer than `max_chars` is cut inside.
std::vector<std::string_view> SplitIntoPieces(std::string_view text, std::size_t max_chars);

}  // namespace zorvek_purple
