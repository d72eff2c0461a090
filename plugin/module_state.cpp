/*
 * Gives the module's shared settings their storage and start values, with no translation either
 * way.
 */
#include "module_state.h"

namespace zorvek {

const std::array<const char*, kTranslationStateCount> StateNames = {
    "None",
    "To English (assume from Zorvek)",
    "To Zorvek (assume from English)",
};

// Doesn't check the range: a number cast to a state must pass IsTranslationState first.
const char* StateName(TranslationState state) { return StateNames[static_cast<std::size_t>(state)]; }

PluginHost* Host = nullptr;
TranslationState OutputTranslation = TranslationState::None;
TranslationState InputTranslation = TranslationState::None;

}  // namespace zorvek
