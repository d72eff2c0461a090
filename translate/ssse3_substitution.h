// The translation pass 64 bytes at a time with SSSE3, giving byte for byte the
// result of SubstituteReference: for x86 processors without AVX2, such as
// older and budget ones and what 32-bit Windows runs on. Only on x86, and only
// to be called when the processor has SSSE3 (CpuHasSsse3).
#pragma once

#include <cstddef>

#include "zorvek_substitution.h"

namespace zorvek {

#if defined(__x86_64__) || defined(__i386__)
#define ZORVEK_HAVE_SSSE3_PATH 1

bool CpuHasSsse3();

// Same contract as SubstituteAvx2: it reads the text in 64-byte chunks that
// never reach into a page the text does not, may read bytes after the
// terminator or the last byte translated within such a chunk, never past
// that chunk, and never a byte before the text. It writes only inside
// result[0 .. max_chars]. When `copy` is given, the result, terminator
// included, also goes there in the same pass; `copy` may be `text` itself.
std::size_t SubstituteSsse3(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                            char* copy = nullptr);
#endif

}  // namespace zorvek
