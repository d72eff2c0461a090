#include "refusals.h"

#include <algorithm>

#include "buffers.h"
#include "irc_lines.h"

namespace zorvek_weechat {

namespace {

// What PrintError() puts before a line: "=!=", the tab after it and "zorvek: ".
constexpr std::size_t kPrintedBefore = 4 + 8;
// The least of a typed text each line carries, however long the reason.
constexpr std::size_t kLeastTypedBytes = 64;

}  // namespace

std::vector<std::string> RefusalLines(std::string_view notice, std::string_view typed) {
  if (notice.size() + kPrintedBefore <= kMostRefusalBytes || typed.empty() || !notice.ends_with(typed)) {
    return {std::string(notice)};
  }
  const std::string_view before = notice.substr(0, notice.size() - typed.size());
  const std::size_t room = kMostRefusalBytes - std::min(kMostRefusalBytes, kPrintedBefore + before.size());
  std::vector<std::string> lines;
  for (const zorvek_bridge::TextRange piece : zorvek_bridge::IrcLines(typed, {}, std::max(room, kLeastTypedBytes))) {
    lines.push_back(std::string(before) + std::string(typed.substr(piece.begin, piece.end - piece.begin)));
  }
  return lines;
}

void ShowRefusal(t_gui_buffer* buffer, std::string_view notice, std::string_view typed) {
  for (const std::string& line : RefusalLines(notice, typed)) PrintError(buffer, line);
}

}  // namespace zorvek_weechat
