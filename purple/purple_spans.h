// The parts of a libpurple message the module must leave alone: every
// character entity, every web address and the visible text of every link.
#pragma once

#include <string_view>

#include "protected_spans.h"

namespace zorvek_purple {

// The spans of `text` kept out of the translation's reach, normalized.
zorvek_bridge::Spans PurpleSpans(std::string_view text);

// The visible text of each link ("<a ...>" up to its "</a>", or the end),
// added to `spans`.
void AddLinkTexts(std::string_view text, zorvek_bridge::Spans& spans);

}  // namespace zorvek_purple
