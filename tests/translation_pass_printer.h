// GoogleTest shows a translation pass by its short name ("avx2"), in test
// names and in failures, instead of as the bytes of an enum.
#pragma once

#include <ostream>

#include "translator.h"

namespace zorvek {

inline void PrintTo(TranslationPass pass, std::ostream* out) { *out << TranslationPassName(pass); }

}  // namespace zorvek
