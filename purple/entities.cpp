/*
 * Swaps six entities between their named and decimal forms in one pass over the text, copying
 * everything else byte for byte. Both directions share one loop and table; the two lambdas choose
 * which form is searched for and which is written.
 */
#include "entities.h"

#include <array>

namespace zorvek_purple {

namespace {

struct EntityForms {
  std::string_view named;
  std::string_view numeric;
};

constexpr std::array<EntityForms, 6> kEntities{{
    {"&amp;", "&#38;"},
    {"&lt;", "&#60;"},
    {"&gt;", "&#62;"},
    {"&quot;", "&#34;"},
    {"&apos;", "&#39;"},
    {"&nbsp;", "&#160;"},
}};

// Copies `text`, replacing each entity found by `from` with its `to` form,
// everywhere outside tags.
template <typename From, typename To>
std::string ReplaceOutsideTags(std::string_view text, From from, To to) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  // True from '<' to the next '>', so an entity inside an attribute is kept; an unclosed '<'
  // leaves the rest of the text unchanged.
  bool in_tag = false;
  std::size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      in_tag = true;
    } else if (c == '&') {
      const std::string_view rest = text.substr(p);
      bool replaced = false;
      for (const EntityForms& entity : kEntities) {
        if (rest.starts_with(from(entity))) {
          result += to(entity);
          // Skips the whole match, so a replacement is never scanned again: "&amp;lt;" gives
          // "&#38;lt;".
          p += from(entity).size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    result += c;
    ++p;
  }
  return result;
}

}  // namespace

std::string WithNumericEntities(std::string_view text) {
  return ReplaceOutsideTags(
      text, [](const EntityForms& e) { return e.named; }, [](const EntityForms& e) { return e.numeric; });
}

std::string WithNamedEntities(std::string_view text) {
  return ReplaceOutsideTags(
      text, [](const EntityForms& e) { return e.numeric; }, [](const EntityForms& e) { return e.named; });
}

}  // namespace zorvek_purple
