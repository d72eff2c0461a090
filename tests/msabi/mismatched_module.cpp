// A module that breaks the calling convention, to show that the
// Microsoft-ABI host's call checks can fail. On x86 its entry points are
// __stdcall, so they pop their own arguments; on either system OnConnect
// overwrites callee-saved registers without saving them.
#include <stdint.h>

#if defined(__i386__)
#define MISMATCHED_CALL __stdcall
#else
#define MISMATCHED_CALL
#endif

class PluginHost;

extern "C" {

__declspec(dllexport) int32_t MISMATCHED_CALL Initialize(int32_t, PluginHost*) { return 1; }
__declspec(dllexport) void MISMATCHED_CALL Shutdown(void) {}
__declspec(dllexport) void MISMATCHED_CALL OnConnect(void) {
  // The compiler is not told, so it saves nothing.
#if defined(__i386__)
  asm volatile("movl $0, %%ebx" ::: "memory");
#else
  asm volatile("xorl %%esi, %%esi\n\txorps %%xmm6, %%xmm6" ::: "memory");
#endif
}
__declspec(dllexport) void MISMATCHED_CALL OnDisconnect(void) {}
__declspec(dllexport) int32_t MISMATCHED_CALL OnServerCommand(const char*, const char*) { return 0; }
__declspec(dllexport) int32_t MISMATCHED_CALL OnUserCommand(const char*, const char*) { return 0; }
__declspec(dllexport) int32_t MISMATCHED_CALL OnSendIM(const char*, char*) { return 0; }
__declspec(dllexport) int32_t MISMATCHED_CALL OnReceiveIM(const char*, char*) { return 0; }

}  // extern "C"
