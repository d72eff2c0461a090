// What the test host found, on standard output, with no C runtime: one line
// per failed check, and a count of them at the end.
#pragma once

#include <stdint.h>

namespace msabi {

void Print(const char* text);
void PrintNumber(intptr_t value);
void PrintHex(uintptr_t value);

// Reports a failed check: "FAIL <what>: <problem>", the line ended by the
// caller with Print and EndLine, or at once with Fail.
void BeginFailure(const char* what, const char* problem);
void EndLine();
void Fail(const char* what, const char* problem);

int FailureCount();

bool Equal(const char* a, const char* b);
// Copies at most size-1 characters of `text` and a terminator.
void CopyText(char* destination, uint32_t size, const char* text);

}  // namespace msabi
