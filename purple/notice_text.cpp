/*
 * Escapes text in one pass over its characters, with ampersands escaped or left alone as the
 * caller asks.
 */
#include "notice_text.h"

namespace zorvek_purple {

namespace {

void AppendEscaped(std::string& out, std::string_view text, bool ampersands) {
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&' && ampersands) {
      out += "&amp;";
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string PlainAsHtml(std::string_view text) {
  std::string html;
  AppendEscaped(html, text, true);
  return html;
}

std::string RefusalAsHtml(std::string_view notice, std::string_view typed) {
  // When the notice does not end with the typed text there is no boundary to split at, so all of
  // it is escaped as plain.
  if (!notice.ends_with(typed)) return PlainAsHtml(notice);
  std::string html;
  AppendEscaped(html, notice.substr(0, notice.size() - typed.size()), true);
  AppendEscaped(html, typed, false);
  return html;
}

}  // namespace zorvek_purple
