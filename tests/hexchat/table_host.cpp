// A stand-in for HexChat on Windows: fills the plug-in function table as
// HexChat does, loads zorvek.dll from an addons folder with the module in
// addons\user_zorvek\, and drives it through what a user and a server do:
// a command, typed text, an action, a received message, the preferences
// across a restart, and the module missing. Prints PASS or FAIL per check
// and exits 1 when one fails.
//
// What it shows: the DLL loads under the Windows loader, exports the three
// entry points by their plain names, calls HexChat only through the table
// (with the table's calling convention), finds the module where the zip
// puts it, and carries out the bridge's answers. Not what real HexChat does
// with them: its menus, its print events' look, its preference file.
// Before windows.h, which defines WIN32 and so turns on the header's call
// macros for plug-ins: a host fills the table, it does not call through it.
#include <hexchat-plugin.h>

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counted by Check and read once at the end of main, where any value but 0 turns into exit code 1.
int failures = 0;

// A failed check is counted and the run goes on, so one run can report several failures. The
// condition is evaluated by the caller, which is why checks that look inside a vector test its
// size first.
void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "PASS" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// One tab. The plug-in gets its address as an opaque hexchat_context* and hands that back, so a
// FakeContext must stay where it was created for the whole run.
struct FakeContext {
  std::string channel;
  int type;  // as HexChat's "channels" list: 1 server, 2 channel, 3 query
};

// One registration made by the plug-in. At most one of the four callback pointers is set,
// according to which table function was called; a print hook sets none.
struct FakeHook {
  std::string kind;  // "command", "server", "print", "timer"
  std::string name;
  int (*command)(char*[], char*[], void*) = nullptr;
  int (*server)(char*[], char*[], hexchat_event_attrs*, void*) = nullptr;
  int (*plain_server)(char*[], char*[], void*) = nullptr;  // hooked without attributes
  int (*timer)(void*) = nullptr;
  void* data = nullptr;
};

struct Printed {
  std::string channel;
  std::string text;
};

// One print event as the plug-in emitted it. The attributes are kept as the bare pointer, not as a
// copy, so that main can tell by address whether the plug-in passed on the very object it was
// given.
struct Emitted {
  std::string channel;
  std::string event;
  std::vector<std::string> arguments;
  const hexchat_event_attrs* attrs;
};

// A list being walked. `next` is the index after the entry being read: 0 before the first
// ListNext, 1 while the first entry is current, so readers take entry next - 1.
struct FakeList {
  std::string name;
  std::size_t next = 0;
};

// HexChat's state as the plug-in sees it.
struct Fake {
  // Held by pointer, since the vector may move its elements when it grows while the plug-in still
  // holds context addresses.
  std::vector<std::unique_ptr<FakeContext>> contexts;
  // The tab that prints, commands and events are recorded under. It is dereferenced without a
  // test, so Start sets it before the plug-in runs any code.
  FakeContext* current = nullptr;
  std::vector<std::unique_ptr<FakeHook>> hooks;
  std::vector<Printed> prints;
  std::vector<Printed> commands;
  std::vector<Emitted> emitted;
  std::map<std::string, std::string> preferences;  // kept across loads, as HexChat's file is
  std::string configdir;
} fake;

// Changes only the ASCII capitals: 'A' is 65 and becomes 97, 'a'. Other bytes, those of UTF-8
// characters included, stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return text;
}

// Names are compared without regard to ASCII case, so "Bob" finds the tab "bob". Returns null when
// no tab has the name.
FakeContext* Find(const std::string& channel) {
  for (auto& context : fake.contexts) {
    if (Lower(context->channel) == Lower(channel)) return context.get();
  }
  return nullptr;
}

// Returns the tab that has this name already, its old type unchanged, or adds one. It does not
// make the tab current; callers that want that assign fake.current themselves.
FakeContext* Open(const std::string& channel, int type) {
  if (FakeContext* found = Find(channel)) return found;
  fake.contexts.push_back(std::make_unique<FakeContext>(FakeContext{channel, type}));
  return fake.contexts.back().get();
}

// The table's functions, as HexChat fills them.

hexchat_hook* HookCommand(hexchat_plugin*, const char* name, int, int (*callback)(char*[], char*[], void*), const char*,
                          void* data) {
  // The handle returned below is the address of this record, valid until Start clears the hooks.
  // Priority and help text are ignored.
  auto hook = std::make_unique<FakeHook>();
  hook->kind = "command";
  hook->name = name;
  hook->command = callback;
  hook->data = data;
  fake.hooks.push_back(std::move(hook));
  return reinterpret_cast<hexchat_hook*>(fake.hooks.back().get());
}

hexchat_hook* HookServerAttrs(hexchat_plugin*, const char* name, int,
                              int (*callback)(char*[], char*[], hexchat_event_attrs*, void*), void* data) {
  // Goes into `server`, the callback form that takes attributes; HookServer fills `plain_server`
  // instead. Both are of kind "server", so whoever calls the hook must know which form the plug-in
  // registered.
  auto hook = std::make_unique<FakeHook>();
  hook->kind = "server";
  hook->name = name;
  hook->server = callback;
  hook->data = data;
  fake.hooks.push_back(std::move(hook));
  return reinterpret_cast<hexchat_hook*>(fake.hooks.back().get());
}

hexchat_hook* HookServer(hexchat_plugin*, const char* name, int, int (*callback)(char*[], char*[], void*), void* data) {
  auto hook = std::make_unique<FakeHook>();
  hook->kind = "server";
  hook->name = name;
  hook->plain_server = callback;
  hook->data = data;
  fake.hooks.push_back(std::move(hook));
  return reinterpret_cast<hexchat_hook*>(fake.hooks.back().get());
}

// Timers are only recorded: the interval is dropped and nothing in this program fires them, so
// what the checks see comes from direct calls alone.
hexchat_hook* HookTimer(hexchat_plugin*, int, int (*callback)(void*), void* data) {
  auto hook = std::make_unique<FakeHook>();
  hook->kind = "timer";
  hook->timer = callback;
  hook->data = data;
  fake.hooks.push_back(std::move(hook));
  return reinterpret_cast<hexchat_hook*>(fake.hooks.back().get());
}

// The callback is dropped, so events that the plug-in emits never come back to it through its own
// print hooks.
hexchat_hook* HookPrint(hexchat_plugin*, const char* name, int, int (*)(char*[], void*), void*) {
  auto hook = std::make_unique<FakeHook>();
  hook->kind = "print";
  hook->name = name;
  fake.hooks.push_back(std::move(hook));
  return reinterpret_cast<hexchat_hook*>(fake.hooks.back().get());
}

void Print(hexchat_plugin*, const char* text) { fake.prints.push_back({fake.current->channel, text}); }

void CommandCall(hexchat_plugin*, const char* command) {
  // Recorded under the tab that is current now, before any effect of the command.
  fake.commands.push_back({fake.current->channel, command});
  const std::string text = command;
  // The one command with an effect here: it opens a query without making it current. The prefix is
  // 15 bytes long, so "QUERY -nofocus bob" opens "bob". Without this, a later FindContext for that
  // nick could find no tab.
  if (text.rfind("QUERY -nofocus ", 0) == 0) Open(text.substr(15), 3);
}

// Tells only equal (0) from different (1); the result gives no order between two nicks.
int NickCompare(hexchat_plugin*, const char* a, const char* b) { return Lower(a) == Lower(b) ? 0 : 1; }

int SetContext(hexchat_plugin*, hexchat_context* context) {
  fake.current = reinterpret_cast<FakeContext*>(context);
  return 1;
}

// The server name is ignored, as there is one network. Without a channel the answer is the current
// tab, and an unknown channel gives null.
hexchat_context* FindContext(hexchat_plugin*, const char*, const char* channel) {
  if (channel == nullptr) return reinterpret_cast<hexchat_context*>(fake.current);
  return reinterpret_cast<hexchat_context*>(Find(channel));
}

hexchat_context* GetContext(hexchat_plugin*) { return reinterpret_cast<hexchat_context*>(fake.current); }

// The strings belong to the fake state, and the plug-in must not free them. The network has
// capitals on purpose for the checks below, which expect it in lower case in preference names:
// "settings.irc.testnet.bob".
const char* GetInfo(hexchat_plugin*, const char* id) {
  const std::string name = id;
  if (name == "channel") return fake.current->channel.c_str();
  if (name == "network") return "TestNet";
  if (name == "server") return "irc.test";
  if (name == "nick") return "alice";
  if (name == "configdir") return fake.configdir.c_str();
  return nullptr;
}

// Answers 0, not found, for every preference, so the plug-in has to do without HexChat's own
// settings.
int GetPrefs(hexchat_plugin*, const char*, const char**, int*) { return 0; }

// Gives a handle for any name, even one without entries; ListNext then ends at once. The plug-in
// owns the handle until it passes it to ListFree.
hexchat_list* ListGet(hexchat_plugin*, const char* name) { return reinterpret_cast<hexchat_list*>(new FakeList{name}); }

void ListFree(hexchat_plugin*, hexchat_list* list) { delete reinterpret_cast<FakeList*>(list); }

int ListNext(hexchat_plugin*, hexchat_list* handle) {
  auto* list = reinterpret_cast<FakeList*>(handle);
  // Only "channels" has entries here: no members, no ignores.
  if (list->name != "channels" || list->next >= fake.contexts.size()) return 0;
  // Steps first and reads later: with two tabs the calls return 1, 1, 0, and `next` is 1 and then
  // 2 while the entries 0 and 1 are read.
  ++list->next;
  return 1;
}

const char* ListString(hexchat_plugin*, hexchat_list* handle, const char* field) {
  // No list: the current context's entry of "channels".
  if (handle == nullptr) return std::string(field) == "chantypes" ? "#&" : nullptr;
  // From here on ListNext must have returned 1 for this handle, or next - 1 would be no valid
  // index.
  auto* list = reinterpret_cast<FakeList*>(handle);
  FakeContext* context = fake.contexts[list->next - 1].get();
  // HexChat's interface hands out a context through the string function, so the pointer is cast
  // and must not be read as text.
  if (std::string(field) == "context") return reinterpret_cast<const char*>(context);
  if (std::string(field) == "channel") return context->channel.c_str();
  return nullptr;
}

int ListInt(hexchat_plugin*, hexchat_list* handle, const char* field) {
  auto* list = reinterpret_cast<FakeList*>(handle);
  if (std::string(field) == "type") return fake.contexts[list->next - 1]->type;
  return std::string(field) == "flags" ? 1 : 0;  // connected
}

void Emit(const hexchat_event_attrs* attrs, const char* event, va_list arguments) {
  // The tab is noted at the moment of the event, which lets main check that the plug-in switched
  // to the right one before it emitted.
  Emitted emitted{fake.current->channel, event, {}, attrs};
  while (const char* argument = va_arg(arguments, const char*)) emitted.arguments.emplace_back(argument);
  fake.emitted.push_back(std::move(emitted));
}

// A variadic call cannot be passed on as it is, so this function and EmitPrintAttrs each open the
// argument list and give it to Emit. Emit reads strings up to a null pointer, which the plug-in
// must put last.
int EmitPrint(hexchat_plugin*, const char* event, ...) {
  va_list arguments;
  va_start(arguments, event);
  Emit(nullptr, event, arguments);
  va_end(arguments);
  return 1;
}

int EmitPrintAttrs(hexchat_plugin*, hexchat_event_attrs* attrs, const char* event, ...) {
  va_list arguments;
  va_start(arguments, event);
  Emit(attrs, event, arguments);
  va_end(arguments);
  return 1;
}

// What HexChat's preference file takes: a name of at most 126 bytes (2.16
// aborts on a longer one) without a space, a line of at most 511.
void CheckPreferenceName(const std::string& name, std::size_t value_size) {
  // The 3 is for " = " between name and value: a name of 126 bytes leaves 511 - 126 - 3 = 382 for
  // the value. Only a breach is reported, with no PASS line for names that fit, and the calling
  // function still carries on.
  if (name.size() > 126 || name.find(' ') != std::string::npos || name.size() + 3 + value_size > 511) {
    Check(false, "a preference HexChat cannot take: " + name.substr(0, 40) + "...");
  }
}

int PrefSetString(hexchat_plugin*, const char* name, const char* value) {
  CheckPreferenceName(name, std::string(value).size());
  fake.preferences[name] = value;
  return 1;
}

int PrefDelete(hexchat_plugin*, const char* name) {
  // The name is checked here and on reading too, since the limit on names holds for any use of
  // them. Deleting a name that is not stored also returns 1.
  CheckPreferenceName(name, 0);
  fake.preferences.erase(name);
  return 1;
}

int PrefGetString(hexchat_plugin*, const char* name, char* out) {
  CheckPreferenceName(name, 0);
  const auto found = fake.preferences.find(name);
  // `out` is left untouched when nothing is stored, so the caller must go by the return value.
  if (found == fake.preferences.end()) return 0;
  // The plug-in's buffer must hold 512 bytes: at most 511 of text and the terminator.
  std::snprintf(out, 512, "%s", found->second.c_str());
  return 1;
}

hexchat_plugin MakeTable() {
  // Zeroed first, so a table entry not filled below is a null pointer, and a plug-in that calls it
  // crashes instead of getting a made-up answer.
  hexchat_plugin table{};
  table.hexchat_hook_command = HookCommand;
  table.hexchat_hook_print = HookPrint;
  table.hexchat_print = Print;
  table.hexchat_command = CommandCall;
  table.hexchat_nickcmp = NickCompare;
  table.hexchat_set_context = SetContext;
  table.hexchat_find_context = FindContext;
  table.hexchat_get_context = GetContext;
  table.hexchat_get_info = GetInfo;
  table.hexchat_get_prefs = GetPrefs;
  table.hexchat_list_get = ListGet;
  table.hexchat_list_free = ListFree;
  table.hexchat_list_next = ListNext;
  table.hexchat_list_str = ListString;
  table.hexchat_list_int = ListInt;
  table.hexchat_emit_print = EmitPrint;
  table.hexchat_pluginpref_set_str = PrefSetString;
  table.hexchat_pluginpref_get_str = PrefGetString;
  table.hexchat_hook_server_attrs = HookServerAttrs;
  table.hexchat_hook_server = HookServer;
  table.hexchat_hook_timer = HookTimer;
  table.hexchat_pluginpref_delete = PrefDelete;
  table.hexchat_emit_print_attrs = EmitPrintAttrs;
  return table;
}

// word[] and word_eol[] as HexChat makes them: 32 entries, "" past the words.
struct Words {
  // Counts from 1, with entry 0 empty. For {"ME", "waves", "hello"}, word[2] is "waves",
  // word_eol[2] is "waves hello" and word_eol[3] is "hello". Words after the 31st have no entry of
  // their own but still appear in the word_eol texts.
  explicit Words(const std::vector<std::string>& words) {
    for (std::size_t i = 0; i < 32; ++i) {
      word_text[i] = i > 0 && i <= words.size() ? words[i - 1] : "";
      std::string rest;
      for (std::size_t j = i; i > 0 && j <= words.size(); ++j) rest += (j > i ? " " : "") + words[j - 1];
      eol_text[i] = rest;
    }
    // The pointers lead into this object's own strings, set to their final text above. The object
    // must therefore outlive the hook call, and a copy of it would still point into the original.
    for (std::size_t i = 0; i < 32; ++i) {
      word[i] = word_text[i].data();
      word_eol[i] = eol_text[i].data();
    }
  }
  std::string word_text[32];
  std::string eol_text[32];
  char* word[32];
  char* word_eol[32];
};

// Returns the first match, or null. Names are compared exactly, case included, so "ME" and "me"
// are different hooks.
FakeHook* HookNamed(const std::string& kind, const std::string& name) {
  for (auto& hook : fake.hooks) {
    if (hook->kind == kind && hook->name == name) return hook.get();
  }
  return nullptr;
}

int RunCommand(const std::string& name, const std::vector<std::string>& words) {
  FakeHook* hook = HookNamed("command", name);
  // -1 is none of HexChat's HEXCHAT_EAT_ values, so a missing hook fails any check that compares
  // the result with one.
  if (hook == nullptr) return -1;
  // `words` begins with the command's own name, which is word[1] for the callback.
  Words arrays(words);
  return hook->command(arrays.word, arrays.word_eol, hook->data);
}

// Typed text, as HexChat hands it to the hook of "": word[1] is its first word.
int Type(const std::string& text) {
  FakeHook* hook = HookNamed("command", "");
  if (hook == nullptr) return -1;
  // The text goes in as a single entry, spaces and all: word[1] and word_eol[1] both hold the
  // whole line, and word[2] is empty.
  Words arrays({text});
  return hook->command(arrays.word, arrays.word_eol, hook->data);
}

// A loaded DLL and its entry points. Each pointer stays null when the library or that export was
// not found, and main tests them before use.
struct Plugin {
  HMODULE library = nullptr;
  int (*init)(hexchat_plugin*, char**, char**, char**, char*) = nullptr;
  int (*deinit)() = nullptr;
  void (*info)(char**, char**, char**, void**) = nullptr;
};

Plugin Load(const std::string& path) {
  Plugin plugin;
  plugin.library = LoadLibraryA(path.c_str());
  if (plugin.library == nullptr) return plugin;
  // The step through void* avoids compiler warnings about casting between unlike function types.
  plugin.init = reinterpret_cast<decltype(plugin.init)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.library, "hexchat_plugin_init")));
  plugin.deinit = reinterpret_cast<decltype(plugin.deinit)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.library, "hexchat_plugin_deinit")));
  plugin.info = reinterpret_cast<decltype(plugin.info)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.library, "hexchat_plugin_get_info")));
  return plugin;
}

// Starts the plug-in as HexChat does, in the server tab.
bool Start(Plugin& plugin, hexchat_plugin& table) {
  // Hooks of an earlier load point into a DLL that has since been unloaded, so they must go before
  // anything looks one up. Tabs and preferences stay, which is what makes a second load act as a
  // restart.
  fake.hooks.clear();
  fake.current = Open("irc.test", 1);
  char* name = nullptr;
  char* description = nullptr;
  char* version = nullptr;
  // init must return 1 and also have filled in the plug-in's name. The table is passed by address,
  // so it has to live as long as the plug-in is loaded.
  return plugin.init(&table, &name, &description, &version, nullptr) == 1 && name != nullptr;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Tests the shape of the cipher, not its letter table: the same length, every ASCII letter
// changed, everything else the same. An empty `wire`, from a message that was never sent, fails on
// length unless `typed` is empty too.
bool IsCiphered(const std::string& wire, const std::string& typed) {
  if (wire.size() != typed.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char was = typed[i];
    const char now = wire[i];
    const bool letter = (was >= 'a' && was <= 'z') || (was >= 'A' && was <= 'Z');
    // For a letter, staying the same fails, and so does crossing between small and not small: 'a'
    // to 'b' passes, 'a' to 'a' or 'B' fails. For any other byte a change fails, such as '5' to
    // '6'.
    if (letter ? (now == was || ((now >= 'a' && now <= 'z') != (was >= 'a' && was <= 'z'))) : now != was) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::printf("usage: table_host ZORVEK_DLL USER_ZORVEK_DLL WORK_FOLDER\n");
    return 2;
  }
  // The zip's layout in HexChat's config folder: addons\zorvek.dll, addons\user_zorvek\user_zorvek.dll.
  // As HexChat gives it: a full Windows path.
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(argv[3], MAX_PATH, full, nullptr);
  // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
  // only a length between those is a finished path. Otherwise the argument is used as given.
  fake.configdir = length > 0 && length < MAX_PATH ? full : argv[3];
  const std::string addons = fake.configdir + "\\addons";
  const std::string module_folder = addons + "\\user_zorvek";
  // Each call makes one level, so parents come first. The results are not looked at, because the
  // folders may be there from an earlier run; if one is really missing, the copy below fails its
  // check.
  CreateDirectoryA(fake.configdir.c_str(), nullptr);
  CreateDirectoryA(addons.c_str(), nullptr);
  CreateDirectoryA(module_folder.c_str(), nullptr);
  const std::string plugin_file = addons + "\\zorvek.dll";
  const std::string module_file = module_folder + "\\user_zorvek.dll";
  Check(CopyFileA(argv[1], plugin_file.c_str(), FALSE) && CopyFileA(argv[2], module_file.c_str(), FALSE),
        "the zip's layout is laid out");

  // One table serves all three loads and stays on main's stack until the last deinit.
  hexchat_plugin table = MakeTable();
  Plugin plugin = Load(plugin_file);
  Check(plugin.library != nullptr, "zorvek.dll loads");
  Check(plugin.init != nullptr && plugin.deinit != nullptr && plugin.info != nullptr,
        "the three entry points are found by their plain names");
  // Nothing below can run without these two entry points, so this is the one failure that ends the
  // run early.
  if (plugin.init == nullptr || plugin.deinit == nullptr) return 1;

  Check(Start(plugin, table), "init succeeds");
  Check(!fake.prints.empty() && Contains(fake.prints.back().text, "user_zorvek is loaded from") &&
            Contains(fake.prints.back().text, "user_zorvek\\user_zorvek.dll"),
        "the module is loaded from addons\\user_zorvek: " + (fake.prints.empty() ? "" : fake.prints.back().text));
  for (const char* name : {"zorvek_in", "zorvek_out", "zorvek", "", "ME"}) {
    Check(HookNamed("command", name) != nullptr, std::string("the command hook \"") + name + "\"");
  }
  Check(HookNamed("server", "PRIVMSG") != nullptr, "the server hook PRIVMSG, with attributes");
  Check(HookNamed("server", "NICK") != nullptr, "the server hook NICK");

  // A query with bob, sent in Zorvek.
  fake.current = Open("bob", 3);
  fake.prints.clear();
  Check(RunCommand("zorvek_out", {"zorvek_out", "2"}) == HEXCHAT_EAT_ALL && fake.prints.size() == 1 &&
            fake.prints[0].text == "Translation output set to: To Zorvek (assume from English)" &&
            fake.prints[0].channel == "bob",
        "/zorvek_out 2 replies in the query");
  // "in" was never chosen and stays 0; only "out" takes the command's value. The same entry is
  // read again after the restart.
  Check(fake.preferences["settings.irc.testnet.bob"] == "in:0 out:2",
        "the setting is stored per network and query: " + fake.preferences["settings.irc.testnet.bob"]);
  fake.commands.clear();
  const std::string typed = "Hello Bob, it is 5 o'clock";
  Check(Type(typed) == HEXCHAT_EAT_ALL, "typed text is the plug-in's to send");
  std::string wire;
  for (const Printed& command : fake.commands) {
    // The prefix "QUOTE PRIVMSG bob :" is 19 bytes long, so the rest is the message as it goes on
    // the wire. It is kept for the receiving check further down.
    if (command.text.rfind("QUOTE PRIVMSG bob :", 0) == 0) wire = command.text.substr(19);
  }
  Check(IsCiphered(wire, typed), "it goes out with QUOTE in Zorvek: " + wire);
  Check(!fake.emitted.empty() && fake.emitted.back().event == "Your Message" &&
            fake.emitted.back().arguments.size() >= 2 && fake.emitted.back().arguments[1] == typed,
        "\"Your Message\" shows what was typed");

  fake.commands.clear();
  // The literal is split after \x01 because the A and C of ACTION are hex digits and would be read
  // as part of the escape. The prefix is 19 + 1 + 7 = 27 bytes, and "waves hello" is the 11 bytes
  // after it; a closing \x01 ends the action.
  Check(RunCommand("ME", {"ME", "waves", "hello"}) == HEXCHAT_EAT_ALL && fake.commands.size() == 1 &&
            fake.commands[0].text.rfind("QUOTE PRIVMSG bob :\x01"
                                        "ACTION ",
                                        0) == 0 &&
            IsCiphered(fake.commands[0].text.substr(27, 11), "waves hello") && fake.commands[0].text.back() == '\x01',
        "/me goes out as an action with its words in Zorvek");
  Check(fake.emitted.back().event == "Your Action", "\"Your Action\" shows it");

  // Bob's Zorvek, received with a server time, shown translated.
  RunCommand("zorvek_in", {"zorvek_in", "1"});
  // Received lines come in while the server tab is current, so the event below lands in bob's tab
  // only if the plug-in switches to it.
  fake.current = Open("irc.test", 1);
  hexchat_event_attrs attrs{1342224702};
  FakeHook* received = HookNamed("server", "PRIVMSG");
  // What was sent to bob earlier now comes back from him, so the two directions are checked
  // against each other: the shown text must hold exactly what was typed. The message is one entry
  // here, spaces included.
  Words line({":bob!b@127.0.0.1", "PRIVMSG", "alice", ":" + wire});
  const int eaten = received->server(line.word, line.word_eol, &attrs, received->data);
  // Refers into a vector that the next emitted event may reallocate, so it is used before the
  // plug-in is called again.
  const Emitted& shown = fake.emitted.back();
  Check(eaten == HEXCHAT_EAT_ALL && shown.event == "Private Message to Dialog" && shown.channel == "bob" &&
            shown.arguments.size() >= 2 && shown.arguments[1] == "[Translated: " + typed + "]" && shown.attrs == &attrs,
        "bob's Zorvek is shown translated in his query, with the server's time: " +
            (shown.arguments.size() >= 2 ? shown.arguments[1] : std::string()));
  Words ctcp({":bob!b@127.0.0.1", "PRIVMSG", "alice", ":\x01VERSION\x01"});
  Check(received->server(ctcp.word, ctcp.word_eol, &attrs, received->data) == HEXCHAT_EAT_NONE,
        "a CTCP request is left to HexChat");

  Check(plugin.deinit() == 1, "deinit succeeds");
  bool menus_removed = false;
  // The list was last cleared before the /me check, so it still holds everything the plug-in has
  // sent since, deinit included.
  for (const Printed& command : fake.commands) menus_removed = menus_removed || command.text == "MENU DEL Zorvek";
  Check(menus_removed, "deinit removes the menu");
  Check(FreeLibrary(plugin.library) != 0, "zorvek.dll unloads");

  // A restart: the preference brings the query's setting back.
  plugin = Load(plugin_file);
  // The test for null comes first because Start calls init without one.
  Check(plugin.init != nullptr && Start(plugin, table), "loaded again");
  fake.current = Open("bob", 3);
  fake.prints.clear();
  // Without a number the command reports the setting instead of changing it. Its reply is the
  // first print, as those from loading were cleared above.
  RunCommand("zorvek_out", {"zorvek_out"});
  Check(!fake.prints.empty() && fake.prints[0].text == "Output translation is: To Zorvek (assume from English)",
        "the query's setting after a restart");
  // Bob's nick change: his settings follow him, and his old nick has none.
  FakeHook* renamed = HookNamed("server", "NICK");
  Words nick({":bob!b@127.0.0.1", "NICK", ":bob2"});
  // This hook was registered without attributes, so its callback is in `plain_server`, not in
  // `server`.
  renamed->plain_server(nick.word, nick.word_eol, renamed->data);
  // in:1 and out:2 are the values chosen in bob's query above. The old name is tested with count,
  // since [] would itself add an empty entry.
  Check(fake.preferences["settings.irc.testnet.bob2"] == "in:1 out:2" &&
            fake.preferences.count("settings.irc.testnet.bob") == 0,
        "bob's settings follow him to bob2: " + fake.preferences["settings.irc.testnet.bob2"]);
  // A nick of 300 bytes: its setting read under a name HexChat takes.
  const std::string long_nick = "e" + std::string(299, 'v');
  // The nick alone is longer than the 126 bytes a preference name may have. If the plug-in used it
  // unshortened to look up the setting, CheckPreferenceName would report a failure of its own.
  Words from_long({":" + long_nick + "!u@127.0.0.1", "PRIVMSG", "alice", ":hello"});
  FakeHook* received_again = HookNamed("server", "PRIVMSG");
  Check(received_again->server(from_long.word, from_long.word_eol, &attrs, received_again->data) == HEXCHAT_EAT_NONE,
        "a message from a nick of 300 bytes, at None, is left to HexChat");

  plugin.deinit();
  FreeLibrary(plugin.library);

  // The module missing: nothing goes out, and the tab says so.
  const std::string moved = module_folder + "\\moved.dll";
  // Moved aside, not deleted, so that it can be put back at the end. An earlier moved.dll is
  // replaced.
  MoveFileExA(module_file.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING);
  plugin = Load(plugin_file);
  Check(plugin.init != nullptr && Start(plugin, table), "loaded without the module");
  // The whole problem, in as many lines as it takes.
  Check(std::any_of(fake.prints.begin(), fake.prints.end(),
                    [](const auto& print) { return Contains(print.text, "user_zorvek is not loaded"); }),
        "the problem is shown at load: " + (fake.prints.empty() ? "" : fake.prints.front().text));
  fake.current = Open("bob", 3);
  fake.prints.clear();
  // Bob's settings went to bob2: chosen again, and kept while the module cannot run.
  RunCommand("zorvek_out", {"zorvek_out", "2"});
  // Two lines are expected: the usual confirmation, then the warning. The stored value has in:0
  // because bob's earlier entry moved to bob2 and this one starts afresh.
  Check(fake.prints.size() == 2 &&
            fake.prints[0].text == "Translation output set to: To Zorvek (assume from English)" &&
            Contains(fake.prints[1].text, "held back") && fake.preferences["settings.irc.testnet.bob"] == "in:0 out:2",
        "/zorvek_out 2 is kept while the module cannot run");
  fake.commands.clear();
  fake.prints.clear();
  // HEXCHAT_EAT_ALL matters here: with any answer that let HexChat go on, it would send the line
  // itself, unciphered.
  Check(Type("Keep this secret") == HEXCHAT_EAT_ALL, "typed text is held back");
  bool sent = false;
  for (const Printed& command : fake.commands) sent = sent || command.text.rfind("QUOTE", 0) == 0;
  Check(!sent, "nothing is sent");
  const Emitted& refusal = fake.emitted.back();
  // The refusal must be an event in bob's tab and not a plain print, hence the empty prints. It
  // repeats the typed text, so the user does not lose it.
  Check(fake.prints.empty() && refusal.event == "Server Error" && refusal.arguments.size() == 1 &&
            refusal.arguments[0].rfind("Not sent: ", 0) == 0 &&
            Contains(refusal.arguments[0], "As typed: Keep this secret") && refusal.channel == "bob",
        "the query says it was not sent, as an error line");
  plugin.deinit();
  FreeLibrary(plugin.library);
  // Leaves the work folder as it was laid out at the start.
  MoveFileExA(moved.c_str(), module_file.c_str(), MOVEFILE_REPLACE_EXISTING);

  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
