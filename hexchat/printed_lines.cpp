/*
 * Splits text into lines of at most kMostPrintedBytes and hands each to a callback that prints it,
 * plainly or as an error event.
 */
#include "printed_lines.h"

#include <string>

#include "hexchat_api.h"
#include "irc_lines.h"

namespace zorvek_hexchat {

namespace {

template <typename Show>
void EachLine(std::string_view text, const Show& show) {
  for (const zorvek_bridge::TextRange& line : zorvek_bridge::IrcLines(text, {}, kMostPrintedBytes)) {
    show(std::string(text.substr(line.begin, line.end - line.begin)));
  }
}

}  // namespace

void PrintLines(std::string_view text) {
  EachLine(text, [](const std::string& line) { Print(line); });
}

void PrintError(std::string_view text) {
  // The closing nullptr ends the variable argument list of hexchat_emit_print.
  EachLine(text, [](const std::string& line) { ph->hexchat_emit_print(ph, "Server Error", line.c_str(), nullptr); });
}

}  // namespace zorvek_hexchat
