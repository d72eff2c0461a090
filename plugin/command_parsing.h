// How the command words and the state argument are read. Byte rules only:
// nothing here depends on the C locale.
#pragma once

#include <cstdint>

namespace zorvek {

// Whole-text equality, with the ASCII letters A-Z and a-z compared without
// case. Bytes above 0x7F compare exactly.
bool EqualsIgnoringAsciiCase(const char* text, const char* word);

// Reads a signed decimal number: leading space, tab, line feed, vertical tab,
// form feed or carriage return skipped, one optional sign, then digits up to
// the first non-digit; the rest is ignored. No digits reads as 0. Values past
// the 32-bit range saturate to its nearest end.
std::int32_t ParseStateArgument(const char* argument);

}  // namespace zorvek
