// The wrapper libpurple's XMPP code leaves around a formatted message.
#pragma once

#include <string>
#include <string_view>

namespace zorvek_purple {

// A received XHTML-IM message arrives as "<html ...><body ...><p>...</p>
// </body></html>". Returns its content without that wrapper, the paragraphs
// (white space between them aside, markup inside them kept) joined by
// "<br>", so that a bracketed translation reads as one message; any other
// text, or a wrapper that does not close, comes back as it is.
std::string WithoutXhtmlWrapper(std::string_view text);

}  // namespace zorvek_purple
