// A host built as Microsoft's compiler builds one (clang for the
// *-pc-windows-msvc targets) and with no C or C++ runtime at all. It loads
// user_zorvek.dll from beside itself, walks the typical road through every
// entry point, and checks that the two sides agree on each call in both
// directions: the results, the object and slot each callback arrives on, the
// stack pointer, and the registers a callee must preserve.
//
// Compile definitions make variants:
//   ZORVEK_MSABI_PROJECT_HEADER   PluginHost comes from the module's own header
//   ZORVEK_MSABI_SWAPPED_SLOTS    ShowCommandReply and ShowTranslatedIM trade slots
//   ZORVEK_MSABI_CDECL_CALLBACKS  the callbacks are __cdecl, not member calls
// The last two describe hosts that do not match the module; their runs must
// fail.
#include <stdint.h>

#include "checked_call.h"
#include "kernel32.h"
#include "report.h"

#if defined(ZORVEK_MSABI_PROJECT_HEADER)
#include "user_zorvek/host_interface.h"
#define CALLBACK_CONVENTION
#else
// The host's own PluginHost, written from the layout the module documents:
// three virtual slots in this order, no virtual destructor. It does not take
// the module's header, so that a change there that moves the slots the
// module calls shows up here as a mismatch instead of moving both sides.
#if defined(ZORVEK_MSABI_CDECL_CALLBACKS)
#define CALLBACK_CONVENTION __cdecl
#else
#define CALLBACK_CONVENTION
#endif

class PluginHost {
 public:
  virtual void HostReserved() = 0;
#if defined(ZORVEK_MSABI_SWAPPED_SLOTS)
  virtual int32_t CALLBACK_CONVENTION ShowTranslatedIM(char* message) = 0;
  virtual int32_t CALLBACK_CONVENTION ShowCommandReply(const char* text) = 0;
#else
  virtual int32_t CALLBACK_CONVENTION ShowCommandReply(const char* text) = 0;
  virtual int32_t CALLBACK_CONVENTION ShowTranslatedIM(char* message) = 0;
#endif

 protected:
  ~PluginHost() = default;
};
#endif

extern "C" void* _AddressOfReturnAddress();

namespace {

using msabi::BeginFailure;
using msabi::EndLine;
using msabi::Equal;
using msabi::Fail;
using msabi::Print;
using msabi::PrintNumber;

enum class Slot { None, HostReserved, ShowCommandReply, ShowTranslatedIM };

const char* SlotName(Slot slot) {
  switch (slot) {
    case Slot::None:
      return "none";
    case Slot::HostReserved:
      return "HostReserved";
    case Slot::ShowCommandReply:
      return "ShowCommandReply";
    case Slot::ShowTranslatedIM:
      return "ShowTranslatedIM";
  }
  return "?";
}

// At a call the stack pointer is 16-byte aligned on x64 (so it is 8 past that
// at the callee's first instruction, the return address pushed) and 4-byte
// aligned on x86.
#if defined(_M_X64)
constexpr uintptr_t StackAlignment = 16;
#else
constexpr uintptr_t StackAlignment = 4;
#endif

// The callbacks made during one entry-point call. They are kept outside the
// host object, which a callback reached with the wrong `this` must not touch.
struct Callbacks {
  int count;
  const void* object;
  Slot slot;
  const char* pointer;
  char text[1100];
  uintptr_t misaligned_stack;
};
Callbacks callbacks;
const PluginHost* expected_host = nullptr;
int32_t translated_result = 0;

void Record(const PluginHost* object, Slot slot, const char* text, const void* return_address) {
  ++callbacks.count;
  callbacks.object = object;
  callbacks.slot = slot;
  callbacks.pointer = text;
  callbacks.text[0] = '\0';
  const uintptr_t at_call = reinterpret_cast<uintptr_t>(return_address) + sizeof(void*);
  if (at_call % StackAlignment != 0) {
    callbacks.misaligned_stack = at_call;
  }
  // A call that reached the wrong object is reported at once: with `this`
  // misplaced the argument is anything, and the module may not survive the
  // return.
  if (object != expected_host) {
    BeginFailure(SlotName(slot), "called on the wrong object: this = ");
    msabi::PrintHex(reinterpret_cast<uintptr_t>(object));
    Print(", the host is ");
    msabi::PrintHex(reinterpret_cast<uintptr_t>(expected_host));
    EndLine();
  } else if (text != nullptr) {
    msabi::CopyText(callbacks.text, sizeof callbacks.text, text);
  }
}

class RecordingHost final : public PluginHost {
 public:
  void HostReserved() override { Record(this, Slot::HostReserved, nullptr, _AddressOfReturnAddress()); }
  int32_t CALLBACK_CONVENTION ShowCommandReply(const char* text) override {
    Record(this, Slot::ShowCommandReply, text, _AddressOfReturnAddress());
    return 0;
  }
  int32_t CALLBACK_CONVENTION ShowTranslatedIM(char* message) override {
    Record(this, Slot::ShowTranslatedIM, message, _AddressOfReturnAddress());
    return translated_result;
  }
};

// Calls an entry point through CallChecked and checks the call itself: the
// stack pointer and the callee-saved registers as they were, and the stack
// aligned at every callback.
intptr_t Call(const char* what, const void* entry_point, intptr_t first = 0, intptr_t second = 0) {
  callbacks = Callbacks{};
  CallReport report{};
  const intptr_t result = CallChecked(entry_point, first, second, &report);
  if (report.stack_drift != 0) {
    BeginFailure(what, "the stack pointer moved by ");
    PrintNumber(report.stack_drift);
    Print(" bytes over the call");
    EndLine();
  }
  for (uint32_t bit = 0; CalleeSavedRegisterNames[bit] != nullptr; ++bit) {
    if ((report.changed_registers >> bit) & 1) {
      BeginFailure(what, "the call changed ");
      Print(CalleeSavedRegisterNames[bit]);
      EndLine();
    }
  }
  if (callbacks.misaligned_stack != 0) {
    BeginFailure(what, "a callback was called with the stack at ");
    msabi::PrintHex(callbacks.misaligned_stack);
    EndLine();
  }
  return result;
}

void ExpectResult(const char* what, intptr_t result, int32_t expected) {
  if (static_cast<int32_t>(result) != expected) {
    BeginFailure(what, "returned ");
    PrintNumber(static_cast<int32_t>(result));
    Print(", expected ");
    PrintNumber(expected);
    EndLine();
  }
}

void ExpectNoCallback(const char* what) {
  if (callbacks.count != 0) {
    BeginFailure(what, "called the host back through ");
    Print(SlotName(callbacks.slot));
    EndLine();
  }
}

// One callback, through `slot`, on `host`, with `text`.
void ExpectCallback(const char* what, Slot slot, const PluginHost& host, const char* text) {
  if (callbacks.count != 1) {
    BeginFailure(what, "called the host back ");
    PrintNumber(callbacks.count);
    Print(" times, expected once");
    EndLine();
    if (callbacks.count == 0) {
      return;
    }
  }
  if (callbacks.slot != slot) {
    BeginFailure(what, "the call for ");
    Print(SlotName(slot));
    Print(" arrived at ");
    Print(SlotName(callbacks.slot));
    EndLine();
  }
  if (callbacks.object != &host) {
    return;  // reported by the callback itself
  }
  if (!Equal(callbacks.text, text)) {
    BeginFailure(what, "the host was shown \"");
    Print(callbacks.text);
    Print("\", expected \"");
    Print(text);
    Print("\"");
    EndLine();
  }
}

struct EntryPoints {
  const void* Initialize;
  const void* Shutdown;
  const void* OnConnect;
  const void* OnDisconnect;
  const void* OnServerCommand;
  const void* OnUserCommand;
  const void* OnSendIM;
  const void* OnReceiveIM;
};

bool FindEntryPoints(ModuleHandle module, EntryPoints& entry) {
  struct Named {
    const char* name;
    const void** address;
  };
  const Named names[] = {
      {"Initialize", &entry.Initialize},
      {"Shutdown", &entry.Shutdown},
      {"OnConnect", &entry.OnConnect},
      {"OnDisconnect", &entry.OnDisconnect},
      {"OnServerCommand", &entry.OnServerCommand},
      {"OnUserCommand", &entry.OnUserCommand},
      {"OnSendIM", &entry.OnSendIM},
      {"OnReceiveIM", &entry.OnReceiveIM},
  };
  bool found = true;
  for (const Named& named : names) {
    *named.address = GetProcAddress(module, named.name);
    if (*named.address == nullptr) {
      Fail(named.name, "no such export");
      found = false;
    }
  }
  return found;
}

#define QUERY_TAIL "<br>Use an argument with this command to set the translation method."
constexpr const char* English = "Hello <b>World</b>, <font color=\"red\">big</font> 42!";
constexpr const char* Zorvek = "Itssg <b>Vgksr</b>, <font color=\"red\">wou</font> 42!";

void RunCommands(const EntryPoints& entry, const PluginHost& host) {
  struct Step {
    const char* word;
    const char* argument;
    int32_t result;
    const char* reply;  // null: not the module's command, nothing shown
  };
  const Step steps[] = {
      {"zorvek_in", nullptr, 1, "Input translation is: None" QUERY_TAIL},
      {"zorvek_out", "2", 1, "Translation output set to: To Zorvek (assume from English)"},
      {"ZORVEK_IN", " 1", 1, "Translation input set to: To English (assume from Zorvek)"},
      {"zorvek_in", "3", 1,
       "3 is not a valid translation state. Valid states are:<br>0 - None<br>1 - To English (assume from "
       "Zorvek)<br>2 - To Zorvek (assume from English)<br>"},
      {"zorvek_out", "", 1, "Output translation is: To Zorvek (assume from English)" QUERY_TAIL},
      {"zorvek_in", nullptr, 1, "Input translation is: To English (assume from Zorvek)" QUERY_TAIL},
      {"help", "2", 0, nullptr},
  };
  for (const Step& step : steps) {
    const intptr_t result = Call("OnUserCommand", entry.OnUserCommand, reinterpret_cast<intptr_t>(step.word),
                                 reinterpret_cast<intptr_t>(step.argument));
    ExpectResult("OnUserCommand", result, step.result);
    if (step.reply == nullptr) {
      ExpectNoCallback("OnUserCommand");
    } else {
      ExpectCallback("OnUserCommand", Slot::ShowCommandReply, host, step.reply);
    }
  }
}

void RunMessages(const EntryPoints& entry, const PluginHost& host) {
  char buffer[128];
  msabi::CopyText(buffer, sizeof buffer, English);
  intptr_t result =
      Call("OnSendIM", entry.OnSendIM, reinterpret_cast<intptr_t>("friend"), reinterpret_cast<intptr_t>(buffer));
  ExpectResult("OnSendIM", result, 0);
  ExpectNoCallback("OnSendIM");
  if (!Equal(buffer, Zorvek)) {
    BeginFailure("OnSendIM", "sent \"");
    Print(buffer);
    Print("\"");
    EndLine();
  }

  // ShowTranslatedIM's result comes back as OnReceiveIM's, whatever it is.
  const int32_t shown_results[] = {7, -2, 0x7fffffff};
  for (const int32_t shown_result : shown_results) {
    translated_result = shown_result;
    msabi::CopyText(buffer, sizeof buffer, Zorvek);
    result = Call("OnReceiveIM", entry.OnReceiveIM, reinterpret_cast<intptr_t>("friend"),
                  reinterpret_cast<intptr_t>(buffer));
    ExpectResult("OnReceiveIM", result, shown_result);
    ExpectCallback("OnReceiveIM", Slot::ShowTranslatedIM, host,
                   "[Translated: Hello <b>World</b>, <font color=\"red\">big</font> 42!]");
    if (callbacks.count == 1 && callbacks.pointer != buffer) {
      Fail("OnReceiveIM", "ShowTranslatedIM was not given the host's own buffer");
    }
  }

  result = Call("OnUserCommand", entry.OnUserCommand, reinterpret_cast<intptr_t>("zorvek_in"),
                reinterpret_cast<intptr_t>("0"));
  ExpectCallback("OnUserCommand", Slot::ShowCommandReply, host, "Translation input set to: None");
  msabi::CopyText(buffer, sizeof buffer, Zorvek);
  result =
      Call("OnReceiveIM", entry.OnReceiveIM, reinterpret_cast<intptr_t>("friend"), reinterpret_cast<intptr_t>(buffer));
  ExpectResult("OnReceiveIM", result, 0);
  ExpectNoCallback("OnReceiveIM");
  if (!Equal(buffer, Zorvek)) {
    Fail("OnReceiveIM", "changed the message with the setting None");
  }
}

void RunRoad(const EntryPoints& entry) {
  RecordingHost host;
  expected_host = &host;
  ExpectResult("Initialize", Call("Initialize", entry.Initialize, 0, reinterpret_cast<intptr_t>(&host)), 1);
  ExpectNoCallback("Initialize");
  Call("OnConnect", entry.OnConnect);
  ExpectNoCallback("OnConnect");
  RunCommands(entry, host);
  RunMessages(entry, host);
  ExpectResult("OnServerCommand",
               Call("OnServerCommand", entry.OnServerCommand, reinterpret_cast<intptr_t>("zorvek_in"),
                    reinterpret_cast<intptr_t>("1")),
               0);
  ExpectNoCallback("OnServerCommand");
  Call("OnDisconnect", entry.OnDisconnect);
  ExpectNoCallback("OnDisconnect");
  Call("Shutdown", entry.Shutdown);
  ExpectNoCallback("Shutdown");
}

// A crash is reported as one, not left to the system's crash handler.
long __stdcall ReportCrash(void* exception_pointers) {
  const uint32_t code = **static_cast<const uint32_t* const*>(exception_pointers);
  BeginFailure("host", "crashed with exception ");
  msabi::PrintHex(code);
  EndLine();
  ExitProcess(3);
  return 0;
}

// The module file: user_zorvek.dll in this program's folder.
bool ModuleBesideThisProgram(char* path, uint32_t size) {
  const uint32_t length = GetModuleFileNameA(nullptr, path, size);
  if (length == 0 || length >= size) {
    return false;
  }
  uint32_t folder_end = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (path[i] == '\\' || path[i] == '/') {
      folder_end = i + 1;
    }
  }
  const char name[] = "user_zorvek.dll";
  if (folder_end + sizeof name > size) {
    return false;
  }
  msabi::CopyText(path + folder_end, sizeof name, name);
  return true;
}

}  // namespace

extern "C" void __cdecl HostMain() {
  SetUnhandledExceptionFilter(ReportCrash);
  char path[1024];
  if (!ModuleBesideThisProgram(path, sizeof path)) {
    Fail("host", "cannot name the module beside this program");
    ExitProcess(2);
  }
  const ModuleHandle module = LoadLibraryA(path);
  if (module == nullptr) {
    Fail(path, "cannot load");
    ExitProcess(2);
  }
  EntryPoints entry{};
  if (FindEntryPoints(module, entry)) {
    RunRoad(entry);
  }
  FreeLibrary(module);
  if (msabi::FailureCount() == 0) {
    Print("all checks passed\n");
    ExitProcess(0);
  }
  PrintNumber(msabi::FailureCount());
  Print(" checks failed\n");
  ExitProcess(1);
}
