/*
 * Checks, folds and shortens IRC names byte by byte. TargetKey and TargetOfKey undo each other for
 * folded names, which works because folding a folded name changes nothing. ShownName stands apart:
 * its result is for display and may have lost part of the name.
 */
#include "target_names.h"

#include "ascii.h"
#include "storage_keys.h"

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
    // Without the cast, a UTF-8 byte above 0x7F would be negative where char is signed, and the
    // test against 0x20 would refuse it.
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

std::string ShownName(std::string_view name) {
  std::string shown;
  if (name.size() <= kMaxShownNameLength) {
    shown = name;
  } else {
    constexpr std::size_t kStart = kMaxShownNameLength - 16;
    // The cut starts at 48 and moves back rather than split a character: a two-byte one starting
    // at 47 puts it at 47. With "..." and 8 digits the result is at most 59 bytes.
    std::size_t end = kStart;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    shown = name.substr(0, end);
    shown += "...";
    constexpr char kHex[] = "0123456789abcdef";
    const auto digest = zorvek_bridge::Sha256(name);
    for (std::size_t i = 0; i < 4; ++i) {
      shown += kHex[digest[i] >> 4];
      shown += kHex[digest[i] & 0xF];
    }
  }
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::optional<std::string> TargetOfKey(std::string_view key) {
  if (!key.starts_with(kTargetKeyPrefix)) return std::nullopt;
  key.remove_prefix(kTargetKeyPrefix.size());
  // A key that is not folded is refused: "target.Bob" gives nothing, "target.bob" gives "bob".
  if (!IsTargetName(key) || FoldedName(key) != key) return std::nullopt;
  return std::string(key);
}

}  // namespace zorvek_znc
