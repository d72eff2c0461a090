/*
 * Turns an echoed line back into what was typed by running the caller's rewrite on the bridge's
 * session; a std::exception from it becomes an empty result.
 */
#include "own_line.h"

#include <exception>

namespace zorvek_bridge {

std::optional<std::string> OwnLineAsTyped(Bridge& bridge, std::string_view key, const OwnLineRewrite& rewrite) {
  const State outgoing = bridge.SettingsOf(key).outgoing;
  if (outgoing == State::None) return std::nullopt;
  // Asked for only once the send setting is known to need it.
  ModuleSession* session = bridge.Session();
  if (session == nullptr) return std::nullopt;
  try {
    return rewrite(*session, outgoing);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace zorvek_bridge
