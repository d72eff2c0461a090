// Everything the module keeps between calls. One set per loaded module, in
// static storage; the host calls one entry point at a time, so no locks.
#pragma once

#include <array>
#include <cstdint>

class PluginHost;

namespace zorvek {

enum class TranslationState : std::int32_t {
  None = 0,       // leave the text as it is
  ToEnglish = 1,  // TranslateToEnglish
  ToZorvek = 2,   // TranslateToZorvek
};

inline constexpr std::int32_t kTranslationStateCount = 3;

constexpr bool IsTranslationState(std::int32_t value) { return value >= 0 && value < kTranslationStateCount; }

// Display names, indexed by state value.
extern const std::array<const char*, kTranslationStateCount> StateNames;

const char* StateName(TranslationState state);

// Set by Initialize; null until then, or when the host passed null.
extern PluginHost* Host;

// Applied to messages the user sends.
extern TranslationState OutputTranslation;

// Applied to messages the user receives.
extern TranslationState InputTranslation;

}  // namespace zorvek
