// The eight functions the host looks up by name. Each hands over to the
// module's own code; the C boundary stays here.
#define ZORVEK_BUILDING_MODULE
#include "message_hooks.h"
#include "module_state.h"
#include "translation_commands.h"
#include "user_zorvek/host_interface.h"

extern "C" {

ZORVEK_EXPORT int32_t ZORVEK_CALL Initialize(int32_t /*host_value*/, PluginHost* host) {
  zorvek::Host = host;
  return ZORVEK_INITIALIZED;
}

ZORVEK_EXPORT void ZORVEK_CALL Shutdown(void) {}

ZORVEK_EXPORT void ZORVEK_CALL OnConnect(void) {}

ZORVEK_EXPORT void ZORVEK_CALL OnDisconnect(void) {}

ZORVEK_EXPORT int32_t ZORVEK_CALL OnServerCommand(const char* /*command*/, const char* /*argument*/) {
  return ZORVEK_COMMAND_NOT_HANDLED;
}

ZORVEK_EXPORT int32_t ZORVEK_CALL OnUserCommand(const char* command, const char* argument) {
  return zorvek::RunUserCommand(command, argument);
}

ZORVEK_EXPORT int32_t ZORVEK_CALL OnSendIM(const char* /*contact*/, char* message) {
  return zorvek::TranslateOutgoingMessage(message);
}

ZORVEK_EXPORT int32_t ZORVEK_CALL OnReceiveIM(const char* /*contact*/, char* message) {
  return zorvek::TranslateIncomingMessage(message);
}

}  // extern "C"
