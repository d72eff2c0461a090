// The translation pass 64 bytes at a time with AVX2, giving byte for byte the
// result of SubstituteReference. Only on x86, and only to be called when the
// processor has AVX2 (CpuHasAvx2).
#pragma once

#include <cstddef>

#include "zorvek_substitution.h"

namespace zorvek {

#if defined(__x86_64__) || defined(__i386__)
#define ZORVEK_HAVE_AVX2_PATH 1

bool CpuHasAvx2();

// Same contract as SubstituteReference. It reads the text in 64-byte chunks
// that never reach into a page the text does not: it may read bytes after
// the terminator or the last byte translated within such a chunk, never past
// that chunk, and never a byte before the text. It writes only inside
// result[0 .. max_chars]. When `copy` is given, the result, terminator
// included, also goes there in the same pass; `copy` may be `text` itself.
std::size_t SubstituteAvx2(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                           char* copy = nullptr);
#endif

}  // namespace zorvek
