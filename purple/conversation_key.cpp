/*
 * Builds a conversation's key from kind, protocol, account and name joined by colons, and turns a
 * key into a preference name. Both escape awkward bytes as a percent sign and two hex digits, so
 * different inputs can't run together.
 */
#include "conversation_key.h"

namespace zorvek_purple {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A part of a key, with the key's own separator and the escape escaped.
void AppendPart(std::string& key, std::string_view part) {
  // Escaping '%' too keeps a literal "%3A" apart from an escaped colon: it becomes "%253A".
  for (char c : part) {
    if (c == ':' || c == '%') {
      AppendEscaped(key, c);
    } else {
      key += c;
    }
  }
}

bool KeptInPreferenceName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '.' ||
         c == '_' || c == '-' || c == '+';
}

}  // namespace

std::string ConversationKey(std::string_view protocol, std::string_view account, ConversationKind kind,
                            std::string_view name) {
  // Without a slash, find gives npos and substr keeps the whole name; "bob/home" becomes "bob".
  if (kind == ConversationKind::Im && protocol == "prpl-jabber") name = name.substr(0, name.find('/'));
  std::string key = kind == ConversationKind::Im ? "im:" : "chat:";
  AppendPart(key, protocol);
  key += ':';
  AppendPart(key, account);
  key += ':';
  AppendPart(key, name);
  return key;
}

std::string PreferenceName(std::string_view folder, std::string_view key) {
  std::string name(folder);
  name += '/';
  for (char c : key) {
    if (KeptInPreferenceName(c)) {
      name += c;
    } else {
      AppendEscaped(name, c);
    }
  }
  return name;
}

}  // namespace zorvek_purple
