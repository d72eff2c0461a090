// The few kernel32 functions the freestanding test host needs, declared by
// hand: there are no Windows headers here.
#pragma once

#include <stdint.h>

extern "C" {

typedef void* Handle;
typedef void* ModuleHandle;
// The convention is part of the type: on x86 a __stdcall function pops its own arguments, so a
// filter built otherwise would return with the stack pointer off.
typedef long(__stdcall* UnhandledExceptionFilter)(void* exception_pointers);

// Windows numbers the standard handles with small negative values passed as unsigned 32-bit, so
// -11 becomes 0xfffffff5.
inline constexpr uint32_t StandardOutputHandle = static_cast<uint32_t>(-11);

__declspec(dllimport) void __stdcall ExitProcess(uint32_t exit_code);
__declspec(dllimport) int __stdcall FreeLibrary(ModuleHandle module);
// Returns 0 on failure and size itself when the path was cut to fit, so only a length between the
// two is a whole path.
__declspec(dllimport) uint32_t __stdcall GetModuleFileNameA(ModuleHandle module, char* path, uint32_t size);
__declspec(dllimport) void* __stdcall GetProcAddress(ModuleHandle module, const char* name);
__declspec(dllimport) Handle __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) ModuleHandle __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) UnhandledExceptionFilter __stdcall SetUnhandledExceptionFilter(UnhandledExceptionFilter filter);
__declspec(dllimport) int __stdcall WriteFile(Handle file, const void* data, uint32_t size, uint32_t* written,
                                              void* overlapped);

}  // extern "C"
