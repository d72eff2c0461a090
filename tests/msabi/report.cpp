/*
 * Writes the host's findings straight to standard output, unbuffered, with numbers formatted in
 * stack buffers because no runtime is there to do it. BeginFailure both opens a line and counts
 * the failure, so it must run once per failed check and be closed by EndLine; the host's exit code
 * rests on that count.
 */
#include "report.h"

#include "kernel32.h"

namespace msabi {
namespace {

int failures = 0;

uint32_t Length(const char* text) {
  uint32_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

}  // namespace

void Print(const char* text) {
  uint32_t written = 0;
  WriteFile(GetStdHandle(StandardOutputHandle), text, Length(text), &written, nullptr);
}

void PrintNumber(intptr_t value) {
  // The longest 64-bit value, the most negative, takes 19 digits, a sign and the terminator: 21 of
  // the 24.
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = end;
  *--start = '\0';
  // Negated digit by digit, so that the most negative value prints too.
  const bool negative = value < 0;
  do {
    // Division truncates toward zero, so a negative value leaves negative digits: -42 gives -2,
    // then -4.
    const intptr_t digit = value % 10;
    *--start = static_cast<char>('0' + (negative ? -digit : digit));
    value /= 10;
  } while (value != 0);
  if (negative) {
    *--start = '-';
  }
  Print(start);
}

void PrintHex(uintptr_t value) {
  char digits[2 + 2 * sizeof value + 1];
  digits[0] = '0';
  digits[1] = 'x';
  for (unsigned i = 0; i < 2 * sizeof value; ++i) {
    const unsigned nibble = static_cast<unsigned>(value >> (4 * (2 * sizeof value - 1 - i))) & 0xf;
    digits[2 + i] = static_cast<char>(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
  }
  digits[sizeof digits - 1] = '\0';
  Print(digits);
}

void BeginFailure(const char* what, const char* problem) {
  ++failures;
  Print("FAIL ");
  Print(what);
  Print(": ");
  Print(problem);
}

void EndLine() { Print("\n"); }

void Fail(const char* what, const char* problem) {
  BeginFailure(what, problem);
  EndLine();
}

int FailureCount() { return failures; }

bool Equal(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

void CopyText(char* destination, uint32_t size, const char* text) {
  uint32_t i = 0;
  // Size must be at least 1, since the terminator is written regardless; with size 4, "hello"
  // becomes "hel".
  for (; i + 1 < size && text[i] != '\0'; ++i) {
    destination[i] = text[i];
  }
  destination[i] = '\0';
}

}  // namespace msabi
