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
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == ',') return false;
  }
  return true;
}

std::string_view ConversationOf(std::string_view target, std::string_view statusmsg) {
  if (statusmsg.empty()) statusmsg = "@+";
  std::size_t prefix = 0;
  while (prefix < target.size()) {
    const char c = target[prefix];
    const bool punctuation = c > 0x20 && c < 0x7F && !zorvek_ascii::IsAlphanumeric(c) && c != '#' && c != '&';
    if (!punctuation || statusmsg.find(c) == std::string_view::npos) break;
    ++prefix;
  }
  return prefix < target.size() ? target.substr(prefix) : target;
}

std::string TargetKey(std::string_view name) {
  std::string key(kTargetKeyPrefix);
  key += FoldedName(name);
  return key;
}

std::optional<std::string> TargetOfKey(std::string_view key) {
  if (!key.starts_with(kTargetKeyPrefix)) return std::nullopt;
  key.remove_prefix(kTargetKeyPrefix.size());
  if (!IsTargetName(key) || FoldedName(key) != key) return std::nullopt;
  return std::string(key);
}

}  // namespace zorvek_znc
