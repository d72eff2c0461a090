// The lines the module sends its clients, each cut to fit an IRC line: 512
// bytes with ZNC's prefix (":*zorvek!znc@znc.in PRIVMSG NICK :"), the text
// and CR LF.
#pragma once

#include <cstddef>
#include <string_view>

class CModule;

namespace zorvek_znc {

enum class LineKind { kMessage, kNotice };

// The most bytes of text one line from the module may carry to any of the
// clients it goes to (the client of the call in progress, else every client
// of the network).
std::size_t TextBudget(const CModule& module, LineKind kind);

// Sends `text` from the module, as a message or a notice, over as many
// lines as it takes; never cut inside a UTF-8 character, and a line break
// in `text` ends a line.
void Tell(CModule& module, std::string_view text, LineKind kind = LineKind::kMessage);

}  // namespace zorvek_znc
