#include "menu_choices.h"

namespace zorvek_purple {

namespace {

constexpr std::string_view kMark = "\xE2\x80\xA2 ";  // U+2022 BULLET and a space

}  // namespace

bool IsCurrent(const Choice& choice, zorvek_bridge::Settings settings) {
  return (choice.outgoing ? settings.outgoing : settings.incoming) == choice.state;
}

zorvek_bridge::Settings WithChoice(zorvek_bridge::Settings settings, const Choice& choice) {
  (choice.outgoing ? settings.outgoing : settings.incoming) = choice.state;
  return settings;
}

std::string Marked(std::string_view label, bool current) {
  std::string marked = current ? std::string(kMark) : std::string();
  marked += label;
  return marked;
}

}  // namespace zorvek_purple
