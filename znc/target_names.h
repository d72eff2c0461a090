// The names of IRC targets (nicks and channels) as the module keeps them:
// checked, folded as IRC compares them, and turned into the keys their
// settings are stored under. Free of ZNC's types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek_znc {

// What every target's key begins with: no other stored name does, so no nick
// can take the place of another setting (the defaults, say).
inline constexpr std::string_view kTargetKeyPrefix = "target.";

// The longest target name kept: the most of an IRC line (512 bytes, CR LF
// included) a server can give a name. Longer ones can have no settings.
inline constexpr std::size_t kMaxTargetLength = 510;

// The longest name a reply shows as it is.
inline constexpr std::size_t kMaxShownNameLength = 64;

// `name` folded as RFC 1459 compares names: ASCII letters in lower case, and
// "[", "]", "\" and "~" as "{", "}", "|" and "^". Every other byte as it is.
std::string FoldedName(std::string_view name);

// Whether `name` can be a nick or a channel: not empty, at most
// kMaxTargetLength bytes, with no white space, control byte, DEL or comma (a
// comma separates targets) and not starting with ":".
bool IsTargetName(std::string_view name);

// "target." and the folded name; `name` must pass IsTargetName().
std::string TargetKey(std::string_view name);

// `name` as a reply shows it: itself up to kMaxShownNameLength bytes; a
// longer one by its first bytes (cut where a UTF-8 character begins), "..."
// and 8 hex digits of its SHA-256, so that two long names look apart and
// every line that names one fits an IRC line. Control bytes as '?'.
std::string ShownName(std::string_view name);

// The folded name a target key was made from; nothing for any other key.
std::optional<std::string> TargetOfKey(std::string_view key);

}  // namespace zorvek_znc
