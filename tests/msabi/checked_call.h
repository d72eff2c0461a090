// Calls a module entry point from assembly, so that the stack pointer and the
// registers the callee must preserve can be seen exactly before and after the
// call instruction, with no compiler code in between.
#pragma once

#include <stdint.h>

struct CallReport {
  // The stack pointer after the call minus the one before it: 0 when the
  // callee left the stack as the caller's convention expects.
  intptr_t stack_drift;
  // One bit per callee-saved register the call changed, in the order of
  // CalleeSavedRegisterNames.
  uint32_t changed_registers;
};

extern "C" {

// Calls `function` the __cdecl way with the two arguments (a function taking
// fewer ignores the rest, which the caller pops) and returns what it left in
// the integer result register. The callee-saved registers hold known values
// during the call.
intptr_t __cdecl CallChecked(const void* function, intptr_t first, intptr_t second, CallReport* report);

// The names of the callee-saved registers, as CallReport numbers them, ending
// in a null.
extern const char* const CalleeSavedRegisterNames[];

}  // extern "C"
