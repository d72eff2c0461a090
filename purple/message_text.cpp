#include "message_text.h"

#include <purple.h>

#include <vector>

#include "ascii.h"
#include "common_spans.h"
#include "name_spans.h"

namespace zorvek_purple {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool EndsTagName(char c) { return c == '>' || c == '/' || IsWhite(c); }

// Where the next "</a>" starts at or after `from`, in any case, or the end.
std::size_t FindLinkEnd(std::string_view text, std::size_t from) {
  for (std::size_t p = text.find('<', from); p != std::string_view::npos; p = text.find('<', p + 1)) {
    if (zorvek_ascii::StartsWithIgnoringCase(text.substr(p), "</a") && p + 3 < text.size() && EndsTagName(text[p + 3]))
      return p;
  }
  return text.size();
}

bool IsIrc(PurpleAccount* account) {
  return account != nullptr && purple_strequal(purple_account_get_protocol_id(account), "prpl-irc");
}

std::vector<std::string> ListMembers(PurpleConversation* chat) {
  std::vector<std::string> members;
  PurpleConvChat* room = purple_conversation_get_chat_data(chat);
  if (room == nullptr) return members;
  for (GList* item = purple_conv_chat_get_users(room); item != nullptr; item = item->next) {
    const char* name = purple_conv_chat_cb_get_name(static_cast<PurpleConvChatBuddy*>(item->data));
    if (name != nullptr && *name != '\0') members.emplace_back(name);
  }
  return members;
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

// Length of the opening tag `<name ...>` at the front of `text`, or 0.
std::size_t MeasureOpeningTag(std::string_view text, std::string_view name) {
  if (text.size() < name.size() + 2 || text[0] != '<' || text.substr(1, name.size()) != name ||
      !EndsTagName(text[1 + name.size()])) {
    return 0;
  }
  const std::size_t end = text.find('>');
  return end == std::string_view::npos ? 0 : end + 1;
}

// Length of the closing tag `</name>` at the front of `text`, or 0.
std::size_t MeasureClosingTag(std::string_view text, std::string_view name) {
  if (text.size() < name.size() + 3 || !text.starts_with("</") || text.substr(2, name.size()) != name) return 0;
  std::size_t p = 2 + name.size();
  while (p < text.size() && IsWhite(text[p])) ++p;
  return p < text.size() && text[p] == '>' ? p + 1 : 0;
}

// Removes the opening tag `name` from the front and its closing tag from the
// back of `text` (white space around them aside).
bool StripElement(std::string_view& text, std::string_view name) {
  std::string_view inner = TrimWhite(text);
  const std::size_t open = MeasureOpeningTag(inner, name);
  if (open == 0) return false;
  inner.remove_prefix(open);
  const std::string closing = "</" + std::string(name) + ">";
  if (!inner.ends_with(closing)) return false;
  inner.remove_suffix(closing.size());
  text = inner;
  return true;
}

// From the front of `text`, which starts with an opening "<p ...>": the
// paragraph's content up to its own "</p>", nested paragraphs included, and
// the whole paragraph's length. Zero length when it is never closed.
std::size_t ReadParagraph(std::string_view text, std::string_view& content) {
  const std::size_t open = MeasureOpeningTag(text, "p");
  if (text[open - 2] == '/') {  // "<p/>"
    content = {};
    return open;
  }
  int depth = 1;
  for (std::size_t p = open; p < text.size(); ++p) {
    if (text[p] != '<') continue;
    const std::string_view rest = text.substr(p);
    if (const std::size_t nested = MeasureOpeningTag(rest, "p"); nested != 0 && rest[nested - 2] != '/') {
      ++depth;
    } else if (const std::size_t close = MeasureClosingTag(rest, "p"); close != 0 && --depth == 0) {
      content = text.substr(open, p - open);
      return p + close;
    }
  }
  return 0;
}

// Where the next paragraph at the top level of `text` starts, or its end.
std::size_t FindNextParagraph(std::string_view text) {
  for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
    if (MeasureOpeningTag(text.substr(p), "p") != 0) return p;
  }
  return text.size();
}

}  // namespace

void AddLinkTexts(std::string_view text, zorvek_bridge::Spans& spans) {
  std::size_t p = 0;
  while ((p = text.find('<', p)) != std::string_view::npos) {
    const std::size_t tag_end = text.find('>', p);
    if (tag_end == std::string_view::npos) return;  // the rest is one unclosed tag
    const std::string_view tag = text.substr(p, tag_end + 1 - p);
    p = tag_end + 1;
    if (tag.size() < 3 || zorvek_ascii::ToLower(tag[1]) != 'a' || !EndsTagName(tag[2]) || tag[tag.size() - 2] == '/')
      continue;
    const std::size_t end = FindLinkEnd(text, p);
    zorvek_bridge::AddSpan(spans, {p, end});
    p = end;
  }
}

zorvek_bridge::ProtectedBytes FindProtectedBytes(std::string_view text) {
  zorvek_bridge::ProtectedBytes bytes(text.size());
  zorvek_bridge::AddEntitiesAndUrls(text, bytes);
  zorvek_bridge::Spans links;
  AddLinkTexts(text, links);
  bytes.Add(links);
  return bytes;
}

zorvek_bridge::Spans FindProtectedSpans(std::string_view text) { return FindProtectedBytes(text).ToSpans(); }

// The members are read when the module translates, within the signal that
// carries the message: a conversation translating nothing costs nothing.
MoreSpans KeepNamesOfRoom(PurpleConversation* chat) {
  const bool irc = IsIrc(purple_conversation_get_account(chat));
  return [chat, irc](std::string_view text, zorvek_bridge::Spans& spans) {
    zorvek_bridge::AddAddressee(text, ListMembers(chat), spans);
    if (irc) zorvek_bridge::AddChannelNames(text, spans);
  };
}

MoreSpans KeepNamesOfIm(PurpleAccount* account) {
  if (!IsIrc(account)) return {};
  return [](std::string_view text, zorvek_bridge::Spans& spans) { zorvek_bridge::AddChannelNames(text, spans); };
}

std::string StripXhtmlWrapper(std::string_view text) {
  std::string_view content = text;
  if (!StripElement(content, "html")) return std::string(text);
  if (MeasureOpeningTag(TrimWhite(content), "body") != 0 && !StripElement(content, "body")) {
    return std::string(text);
  }

  // The body's lines: each paragraph, and any text between paragraphs that
  // is more than white space.
  std::vector<std::string_view> lines;
  bool any_paragraph = false;
  std::string_view rest = content;
  while (!rest.empty()) {
    if (MeasureOpeningTag(rest, "p") != 0) {
      std::string_view paragraph;
      const std::size_t length = ReadParagraph(rest, paragraph);
      if (length == 0) return std::string(content);  // a paragraph never closed: left as it came
      lines.push_back(paragraph);
      any_paragraph = true;
      rest.remove_prefix(length);
    } else {
      const std::size_t end = FindNextParagraph(rest);
      if (!TrimWhite(rest.substr(0, end)).empty()) lines.push_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }
  if (!any_paragraph) return std::string(content);

  std::string joined;
  joined.reserve(content.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) joined += "<br>";
    joined += lines[i];
  }
  return joined;
}

}  // namespace zorvek_purple
