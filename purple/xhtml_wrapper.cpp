/*
 * Peels a message from the outside in: the html tags, the body tags if present, then the outer
 * paragraph tags, and last turns paragraph boundaries into line breaks. Each step narrows a view
 * of the input, and text is copied only for the result.
 */
#include "xhtml_wrapper.h"

namespace zorvek_purple {

namespace {

// Removes an opening tag `<name ...>` or `<name>` at the front of `text`.
bool StripOpeningTag(std::string_view& text, std::string_view name) {
  if (!text.starts_with('<') || !text.substr(1).starts_with(name)) return false;
  const std::size_t after_name = 1 + name.size();
  // The name must end here, so that "<pre>" is not taken for a "p" tag.
  if (after_name >= text.size() || (text[after_name] != '>' && text[after_name] != ' ')) return false;
  const std::size_t end = text.find('>');
  if (end == std::string_view::npos) return false;
  text.remove_prefix(end + 1);
  return true;
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

}  // namespace

std::string WithoutXhtmlWrapper(std::string_view text) {
  std::string_view content = text;
  if (!StripOpeningTag(content, "html") || !StripSuffix(content, "</html>")) return std::string(text);
  if (StripOpeningTag(content, "body") && !StripSuffix(content, "</body>")) return std::string(text);

  std::string_view paragraphs = content;
  // Works on a second view, so that a half-stripped paragraph still leaves `content` whole to
  // return.
  if (!StripOpeningTag(paragraphs, "p") || !StripSuffix(paragraphs, "</p>")) return std::string(content);
  // Paragraphs inside: "</p><p ...>" becomes one line break.
  std::string joined;
  // With the outer tags gone, "a</p><p>b" becomes "a<br>b"; the last paragraph has no closing tag
  // left and is added after the loop.
  joined.reserve(paragraphs.size());
  while (true) {
    const std::size_t close = paragraphs.find("</p>");
    if (close == std::string_view::npos) break;
    std::string_view next = paragraphs.substr(close + 4);
    if (!StripOpeningTag(next, "p")) break;
    joined += paragraphs.substr(0, close);
    joined += "<br>";
    paragraphs = next;
  }
  joined += paragraphs;
  return joined;
}

}  // namespace zorvek_purple
