// The translation pass 64 bytes at a time with AArch64 NEON, giving byte for
// byte the result of SubstituteReference. Every AArch64 processor has NEON,
// so where it is built it always runs.
#pragma once

#include <cstddef>

#include "zorvek_substitution.h"

namespace zorvek {

#if defined(__aarch64__)
#define ZORVEK_HAVE_NEON_PATH 1

// Same contract as SubstituteReference. It reads the text in 64-byte chunks
// that never reach into a page the text does not: it may read bytes after
// the terminator or the last byte translated within such a chunk, never past
// that chunk, and never a byte before the text. It writes only inside
// result[0 .. max_chars]. When `copy` is given, the result, terminator
// included, also goes there in the same pass; `copy` may be `text` itself.
std::size_t SubstituteNeon(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                           char* copy = nullptr);
#endif

}  // namespace zorvek
