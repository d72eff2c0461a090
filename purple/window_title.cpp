#include "window_title.h"

namespace zorvek_purple {

namespace {

// What every indicator's text starts with, after the title.
constexpr std::string_view kStateStart = " (Zorvek: ";

}  // namespace

std::string TitleWithState(std::string_view title, std::string_view indicator) {
  return std::string(title) + " (" + std::string(indicator) + ")";
}

std::string TitleWithoutState(std::string_view title) {
  const std::size_t start = title.rfind(kStateStart);
  if (start == std::string_view::npos || !title.ends_with(')')) return std::string(title);
  return std::string(title.substr(0, start));
}

}  // namespace zorvek_purple
