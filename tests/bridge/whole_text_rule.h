// What the bridge must produce: the module's own rule applied to the whole
// text at once, as if it had no cap, with the protected spans as they came.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "protected_spans.h"
#include "reference_substitution.h"

namespace zorvek_bridge_test {

// `text` through `table` by the plain reference pass, uncapped; the spans
// and NUL bytes hidden from it and put back afterwards.
inline std::string WholeTextRule(std::string_view text, zorvek_bridge::Spans spans, const zorvek::LetterTable& table) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\0') spans.push_back({at, at + 1});
  }
  spans = zorvek_bridge::NormalizeSpans(std::move(spans), text.size());
  const std::string hidden = zorvek_bridge::Hidden(text, spans);
  std::string rule(text.size() + 1, '\0');
  zorvek::SubstituteReference(hidden.c_str(), table, rule.data(), text.size());
  rule.resize(text.size());
  zorvek_bridge::Restore(rule, 0, text, spans);
  return rule;
}

inline std::string Bracketed(std::string_view inner) { return "[Translated: " + std::string(inner) + "]"; }

}  // namespace zorvek_bridge_test
