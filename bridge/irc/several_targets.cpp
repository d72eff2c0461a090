/*
 * Walks a comma-separated target list and builds the refusal from the first target that
 * translates, so later ones are not looked up.
 */
#include "irc/several_targets.h"

namespace zorvek_bridge::irc {

std::optional<std::string> SeveralTargetsRefusal(std::string_view targets, std::string_view typed,
                                                 const std::function<bool(std::string_view target)>& translates) {
  if (targets.find(',') == std::string_view::npos) return std::nullopt;
  std::string_view rest = targets;
  while (true) {
    const std::size_t comma = rest.find(',');
    // At the last target `comma` is npos and substr takes the whole rest, which is checked before
    // the loop ends.
    const std::string_view target = rest.substr(0, comma);
    if (!target.empty() && translates(target)) {
      return "Not sent: this message goes to several at once, and " + std::string(target) +
             " is set to translate what you send; send it to each alone. As typed: " + std::string(typed);
    }
    if (comma == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace zorvek_bridge::irc
