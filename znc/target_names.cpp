/*
 * Turns a checked name into a storage key and back, so that spellings IRC treats as equal share
 * one key: "Bob[1]" and "bob{1}" both give "target.bob{1}".
 */
#include "target_names.h"

#include "ascii.h"

namespace zorvek_znc {

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    switch (c) {
      case '[':
        c = '{';
        break;
      case ']':
        c = '}';
        break;
      case '\\':
        c = '|';
        break;
      case '~':
        c = '^';
        break;
      default:
        c = zorvek_ascii::ToLower(c);
    }
  }
  return folded;
}

bool IsTargetName(std::string_view name) {
  if (name.empty() || name.size() > kMaxTargetLength || name.front() == ':') return false;
  for (const char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and so be refused as <=
    // 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == ',') return false;
  }
  return true;
}

std::string TargetKey(std::string_view name) {
  std::string key(kTargetKeyPrefix);
  key += FoldedName(name);
  return key;
}

std::optional<std::string> TargetOfKey(std::string_view key) {
  if (!key.starts_with(kTargetKeyPrefix)) return std::nullopt;
  key.remove_prefix(kTargetKeyPrefix.size());
  // A key such as "target.Bob" is refused: TargetKey() cannot make it, and folding its name would
  // lead to "target.bob", a different entry.
  if (!IsTargetName(key) || FoldedName(key) != key) return std::nullopt;
  return std::string(key);
}

}  // namespace zorvek_znc
