#include "command_parsing.h"

#include <limits>

#include "ascii.h"

namespace zorvek {

namespace {

using zorvek_ascii::IsDigit;
using zorvek_ascii::IsSpace;
using zorvek_ascii::ToLower;

}  // namespace

bool EqualsIgnoringAsciiCase(const char* text, const char* word) {
  for (;; ++text, ++word) {
    if (ToLower(*text) != ToLower(*word)) {
      return false;
    }
    if (*text == '\0') {
      return true;
    }
  }
}

std::int32_t ParseStateArgument(const char* argument) {
  while (IsSpace(*argument)) {
    ++argument;
  }
  bool negative = false;
  if (*argument == '+' || *argument == '-') {
    negative = *argument == '-';
    ++argument;
  }
  // Accumulate the magnitude in 64 bits and stop growing it once it is past
  // the 32-bit range, so a long run of digits cannot overflow.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; IsDigit(*argument); ++argument) {
    if (magnitude <= limit) {
      magnitude = magnitude * 10 + (*argument - '0');
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace zorvek
