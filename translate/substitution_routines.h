// The routine behind each translation pass, so that each pass can be run on
// buffers of a test's choosing, with any cap, beside the plain one.
#pragma once

#include <cstddef>

#include "translator.h"
#include "zorvek_substitution.h"

namespace zorvek {

// Translates `text` through `table` into `result`, which has room for
// `max_chars` bytes and the terminator, and into `copy` too when it is given
// (it may be `text`). Returns the number of bytes before the terminator.
using Substitution = std::size_t (*)(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                                     char* copy);

// The routine of `pass`, or null when this build on this processor cannot
// run it. Fastest gives the one the translator chooses on first use.
Substitution SubstitutionFor(TranslationPass pass);

}  // namespace zorvek
