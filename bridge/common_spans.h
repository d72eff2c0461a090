// Spans that clients commonly protect: character entities and web
// addresses.
#pragma once

#include <string_view>

#include "protected_spans.h"

namespace zorvek_bridge {

// Adds every character entity outside tags: "&name;" (a letter, then letters
// and digits), "&#123;" and "&#x1F;".
void AddEntities(std::string_view text, Spans& spans);

// Adds every web address outside tags: "scheme://..." (a letter, then
// letters, digits, "+", "-" or ".") and "www...." (any case), each up to
// white space, "<", ">" or the end.
void AddUrls(std::string_view text, Spans& spans);

// What AddEntities() and AddUrls() add together, in one pass over `text`,
// 64 bytes at a time, that finds entities by bit arithmetic and stops only at
// the bytes that can start an address (":" and "."): the spans may come in
// another order and cut elsewhere, and cover the same bytes.
void AddEntitiesAndUrls(std::string_view text, Spans& spans);

// The same into `bytes`, of a text of `text`'s size.
void AddEntitiesAndUrls(std::string_view text, ProtectedBytes& bytes);

}  // namespace zorvek_bridge
