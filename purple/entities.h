// Keeping character entities out of the translation's reach.
//
// The module substitutes every letter outside a tag, so "&amp;" would become
// an entity nobody knows. The decimal form "&#38;" holds no letters.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

// `text` with the named entities libpurple writes (&amp; &lt; &gt; &quot;
// &apos; &nbsp;) in their decimal form. Tags are left as they are.
std::string WithNumericEntities(std::string_view text);

// The reverse: those decimal forms back in their named form, outside tags.
std::string WithNamedEntities(std::string_view text);

}  // namespace zorvek_purple
