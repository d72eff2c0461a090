/*
 * Holds the name rules a server announced and applies them. Read() takes ISUPPORT tokens one by
 * one into a ServerNames; the functions after it that are given one only read it, so a token taken
 * later changes how names fold and which count as channels. A key built before a CASEMAPPING
 * change can therefore differ from one built after it.
 */
#include "irc/server_names.h"

#include "ascii.h"
#include "irc_text.h"

namespace zorvek_bridge::irc {

namespace {

// The value of `token` when it is "KEY=VALUE" for `key`, in any case.
bool ValueOf(std::string_view token, std::string_view key, std::string_view& value) {
  // The size test comes first: it keeps the index in range, and a bare "CHANTYPES" fails here.
  if (token.size() <= key.size() || token[key.size()] != '=' ||
      !zorvek_ascii::EqualsIgnoringCase(token.substr(0, key.size()), key)) {
    return false;
  }
  value = token.substr(key.size() + 1);
  return true;
}

// Whether `marks` are plain punctuation, as CHANTYPES and STATUSMSG hold.
bool IsMarks(std::string_view marks) {
  for (char c : marks) {
    // Bytes from 0x80 up fail whether char is signed or not. Empty marks pass, so "CHANTYPES="
    // leaves no channels.
    if (c <= ' ' || c >= 0x7f || zorvek_ascii::IsAlphanumeric(c) || c == ',' || c == ':') return false;
  }
  return true;
}

}  // namespace

void ServerNames::Read(std::string_view token) {
  std::string_view value;
  if (token.starts_with('-')) {
    const std::string_view key = token.substr(1);
    if (zorvek_ascii::EqualsIgnoringCase(key, "CASEMAPPING")) casemapping = CaseMapping::kRfc1459;
    if (zorvek_ascii::EqualsIgnoringCase(key, "CHANTYPES")) chantypes = "#&";
    if (zorvek_ascii::EqualsIgnoringCase(key, "STATUSMSG")) statusmsg.clear();
  } else if (ValueOf(token, "CASEMAPPING", value)) {
    if (zorvek_ascii::EqualsIgnoringCase(value, "ascii")) casemapping = CaseMapping::kAscii;
    if (zorvek_ascii::EqualsIgnoringCase(value, "rfc1459")) casemapping = CaseMapping::kRfc1459;
    if (zorvek_ascii::EqualsIgnoringCase(value, "strict-rfc1459")) casemapping = CaseMapping::kStrictRfc1459;
  } else if (ValueOf(token, "CHANTYPES", value) || token == "CHANTYPES") {
    // "CHANTYPES=" or a bare "CHANTYPES": a server without channels.
    if (IsMarks(value)) chantypes = value;
  } else if (ValueOf(token, "STATUSMSG", value)) {
    if (IsMarks(value)) statusmsg = value;
  }
}

std::string Folded(const ServerNames& server, std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    c = zorvek_ascii::ToLower(c);
    if (server.casemapping == CaseMapping::kAscii) continue;
    // "A[~]" folds to "a{^}" under kRfc1459, "a{~}" under kStrictRfc1459 and "a[~]" under kAscii.
    if (c == '[') c = '{';
    if (c == ']') c = '}';
    if (c == '\\') c = '|';
    if (c == '~' && server.casemapping == CaseMapping::kRfc1459) c = '^';
  }
  return folded;
}

bool IsChannel(const ServerNames& server, std::string_view name) {
  return !name.empty() && server.chantypes.find(name.front()) != std::string::npos;
}

std::string_view ConversationOfTarget(const ServerNames& server, std::string_view target) {
  const std::string_view channel = WithoutStatusPrefix(target, server.statusmsg);
  // With the defaults "@#c" gives "#c", but "@bob" stays whole because "bob" is no channel. The
  // result is a view into `target`.
  return channel != target && IsChannel(server, channel) ? channel : target;
}

bool IsConversationName(std::string_view name) {
  if (name.empty() || name.front() == ':') return false;
  for (char c : name) {
    // Without the cast, a signed char would make UTF-8 bytes negative and refuse them.
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f' || c == ',') return false;
  }
  return true;
}

std::string ConversationKey(const ServerNames& server, std::string_view network, std::string_view name) {
  std::string key = "irc.";
  // The network name gets only ASCII lower case, not the server's folding: "Net[1]" and "#C[1]"
  // give "irc.net[1].#c{1}" under kRfc1459.
  key += zorvek_ascii::ToLower(network);
  key += '.';
  key += Folded(server, name);
  return key;
}

}  // namespace zorvek_bridge::irc
