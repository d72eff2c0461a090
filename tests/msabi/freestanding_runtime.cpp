// The little a C++ program for the Microsoft ABI needs from a runtime when it
// has none: the compiler may call memset and memcpy for large objects, and
// an abstract class's vtable names _purecall.
#include <stddef.h>

#include "kernel32.h"
#include "report.h"

extern "C" {

void* memset(void* destination, int value, size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(destination);
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(value);
  }
  return destination;
}

void* memcpy(void* destination, const void* source, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < size; ++i) {
    to[i] = from[i];
  }
  return destination;
}

int __cdecl _purecall() {
  msabi::Fail("host", "a pure virtual function was called");
  ExitProcess(3);
  return 0;
}

}  // extern "C"
