// user_zorvek: the boundary between an instant-messaging client (the host)
// and the Zorvek translation module.
//
// This header is all a host author needs. The host loads the module
// (user_zorvek.so, user_zorvek.dll), looks up the eight entry points below by
// their plain names, hands the module one PluginHost object through
// Initialize, and from then on calls the entry points as events happen.
//
// Rules of the road:
//  - Call Initialize before any other entry point, and Shutdown before
//    unloading. Initialize may be called again; it replaces the host object
//    and keeps the settings.
//  - Call one entry point at a time. The module has no threads and no locks;
//    it calls the host back only from within an entry point, on the calling
//    thread, and keeps no text pointer after the call returns.
//  - All texts are zero-terminated 8-bit strings carrying HTML-style markup;
//    "<br>" separates the lines of a reply.
//  - The module's two settings (outgoing and incoming translation) start at
//    "None" on every load and are lost on unload. Nothing is stored.
//
// Calling conventions: every entry point is __cdecl on Windows (the caller
// pops the arguments), and PluginHost's operations use the compiler's usual
// member-call convention, on which MinGW and MSVC agree.
#ifndef USER_ZORVEK_HOST_INTERFACE_H
#define USER_ZORVEK_HOST_INTERFACE_H

#include <stdint.h>

#if defined(_WIN32)
#define ZORVEK_CALL __cdecl
#else
#define ZORVEK_CALL
#endif

// On Windows the module's .def file names the exports; elsewhere the module
// is built with hidden visibility and marks just these functions.
#if defined(ZORVEK_BUILDING_MODULE) && !defined(_WIN32)
#define ZORVEK_EXPORT __attribute__((visibility("default")))
#else
#define ZORVEK_EXPORT
#endif

// The host's object. The host creates it, owns it and keeps it alive while
// the module is loaded; the module never deletes it.
//
// Its layout is three virtual slots in exactly this order. There is no
// virtual destructor (MSVC gives one a single slot, GCC and Clang two, which
// would move the slots after it) and no overloads (MSVC groups overloads,
// which would reorder the slots).
class PluginHost {
 public:
  // Slot 0: reserved for the host's own use; the module never calls it.
  virtual void HostReserved() = 0;

  // Slot 1: shows `text`, the reply to one of the module's commands, to the
  // user. `text` is valid only during the call. The result is ignored.
  virtual int32_t ShowCommandReply(const char* text) = 0;

  // Slot 2: shows a received message after translation. `message` is the
  // host's own buffer, as passed to OnReceiveIM, now holding
  // "[Translated: <translation>]". Whatever this returns, OnReceiveIM returns.
  virtual int32_t ShowTranslatedIM(char* message) = 0;

 protected:
  ~PluginHost() = default;
};

// Results, as the entry points return them.
#define ZORVEK_INITIALIZED 1          // Initialize: always
#define ZORVEK_COMMAND_NOT_HANDLED 0  // OnUserCommand: not this module's; nothing shown, nothing changed
#define ZORVEK_COMMAND_HANDLED 1      // OnUserCommand: one of ours, answered through ShowCommandReply
#define ZORVEK_SEND_DONE 0            // OnSendIM: always
#define ZORVEK_RECEIVE_NOT_SHOWN 0    // OnReceiveIM: nothing translated, ShowTranslatedIM not called

// How many characters OnReceiveIM adds to an incoming message:
// "[Translated: " before it and "]" after it.
#define ZORVEK_RECEIVE_GROWTH 14

// The most characters the module translates; a longer message is cut there.
#define ZORVEK_MAX_MESSAGE_CHARS 8191

extern "C" {

// Keeps `host` for all later calls, replacing any earlier one. `host_value`
// is not read. A null `host` is accepted: the module then shows nothing.
// Returns ZORVEK_INITIALIZED.
ZORVEK_EXPORT int32_t ZORVEK_CALL Initialize(int32_t host_value, PluginHost* host);

// No action; the settings stay until the module is unloaded.
ZORVEK_EXPORT void ZORVEK_CALL Shutdown(void);

// Connection came up or went down. No action.
ZORVEK_EXPORT void ZORVEK_CALL OnConnect(void);
ZORVEK_EXPORT void ZORVEK_CALL OnDisconnect(void);

// A command from the server. Not read; no action. Returns
// ZORVEK_COMMAND_NOT_HANDLED.
ZORVEK_EXPORT int32_t ZORVEK_CALL OnServerCommand(const char* command, const char* argument);

// A command the user typed: `command` is its word, `argument` the rest or
// null. The module answers "zorvek_in" and "zorvek_out" (any ASCII case)
// through ShowCommandReply: with no argument it shows the setting, with a
// number 0, 1 or 2 it sets it, with any other number it lists the valid ones.
// Returns ZORVEK_COMMAND_HANDLED for those two words, else
// ZORVEK_COMMAND_NOT_HANDLED.
ZORVEK_EXPORT int32_t ZORVEK_CALL OnUserCommand(const char* command, const char* argument);

// Before a message is sent: translates `message` in place by the outgoing
// setting. The text keeps its length (a text over ZORVEK_MAX_MESSAGE_CHARS is
// cut to that), so any writable buffer holding it will do. `contact` is not
// read. Returns ZORVEK_SEND_DONE.
ZORVEK_EXPORT int32_t ZORVEK_CALL OnSendIM(const char* contact, char* message);

// When a message arrives: unless the incoming setting is "None", overwrites
// `message` with "[Translated: <translation>]" and passes it to
// ShowTranslatedIM, returning that call's result. The buffer must have room
// for ZORVEK_RECEIVE_GROWTH characters more than the message, plus the
// terminator. With the setting "None", no host, or a null buffer, the message
// is untouched and the result is ZORVEK_RECEIVE_NOT_SHOWN. `contact` is not
// read.
ZORVEK_EXPORT int32_t ZORVEK_CALL OnReceiveIM(const char* contact, char* message);

}  // extern "C"

// The entry points' types, for a host that looks them up by name.
typedef int32_t(ZORVEK_CALL* ZorvekInitializeFunction)(int32_t, PluginHost*);
typedef void(ZORVEK_CALL* ZorvekShutdownFunction)(void);
typedef void(ZORVEK_CALL* ZorvekOnConnectFunction)(void);
typedef void(ZORVEK_CALL* ZorvekOnDisconnectFunction)(void);
typedef int32_t(ZORVEK_CALL* ZorvekOnServerCommandFunction)(const char*, const char*);
typedef int32_t(ZORVEK_CALL* ZorvekOnUserCommandFunction)(const char*, const char*);
typedef int32_t(ZORVEK_CALL* ZorvekOnSendIMFunction)(const char*, char*);
typedef int32_t(ZORVEK_CALL* ZorvekOnReceiveIMFunction)(const char*, char*);

#endif  // USER_ZORVEK_HOST_INTERFACE_H
