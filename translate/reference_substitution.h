// The plain, byte-at-a-time form of the translation pass: the rules of
// translator.h written out as directly as possible. It is the reference that
// any faster form must match byte for byte.
#pragma once

#include <cstddef>

#include "zorvek_substitution.h"

namespace zorvek {

// Translates `text` through `table` into `result`, which has room for
// `max_chars` bytes plus the terminator. Returns the number of bytes written
// before the terminator.
std::size_t SubstituteReference(const char* text, const LetterTable& table, char* result, std::size_t max_chars);

}  // namespace zorvek
