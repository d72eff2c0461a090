// The end-to-end suite's hands and eyes inside HexChat: a plug-in that runs
// the commands the suite appends to a file, each in the tab it names, and
// appends every print event of interest, with its tab and arguments, to
// another. Both files are named by the environment (ZORVEK_TEST_COMMANDS,
// ZORVEK_TEST_EVENTS); it keeps no state of its own beyond how far it read.
#include <hexchat-plugin.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

hexchat_plugin* ph = nullptr;
std::string commands_file;
std::string events_file;
std::streamoff commands_read = 0;

// Every event a conversation may show, and the ones the bridge emits.
constexpr const char* kEvents[] = {
    "Your Message",
    "Your Action",
    "Channel Message",
    "Channel Msg Hilight",
    "Channel Action",
    "Channel Action Hilight",
    "Private Message",
    "Private Message to Dialog",
    "Private Action",
    "Private Action to Dialog",
    "Notice",
    "CTCP Generic",
    "CTCP Generic to Channel",
    "CTCP Send",
    "Message Send",
    "Open Dialog",
    "Join",
    "You Join",
    "Motd",
    "Focus Tab",
    "Change Nick",
};

// Tabs, line feeds and other control bytes as \xNN, so one record is one line.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || *c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += *c;
    }
  }
  return out;
}

int Record(char* word[], void* data) {
  const char* channel = ph->hexchat_get_info(ph, "channel");
  std::string line = static_cast<const char*>(data);
  line += '\t';
  line += Escaped(channel != nullptr ? channel : "");
  for (int i = 1; i < 5 && word[i] != nullptr && word[i][0] != '\0'; ++i) {
    line += '\t';
    line += Escaped(word[i]);
  }
  std::ofstream(events_file, std::ios::app) << line << '\n';
  return HEXCHAT_EAT_NONE;
}

// Each whole line of the commands file not run yet: "TAB<tab>COMMAND", an
// empty TAB being the front one.
int RunCommands(void*) {
  std::ifstream in(commands_file, std::ios::binary);
  if (!in) return 1;
  in.seekg(commands_read);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // not whole yet
    commands_read = in.tellg();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string name = line.substr(0, tab);
    hexchat_context* front = ph->hexchat_find_context(ph, nullptr, nullptr);
    hexchat_context* where = name.empty() ? front : ph->hexchat_find_context(ph, nullptr, name.c_str());
    if (where == nullptr) {
      std::ofstream(events_file, std::ios::app) << "Driver\t" << name << "\tno such tab\n";
      continue;
    }
    ph->hexchat_set_context(ph, where);
    ph->hexchat_command(ph, line.c_str() + tab + 1);
    std::ofstream(events_file, std::ios::app)
        << "Driver\t" << name << "\tran\t" << Escaped(line.c_str() + tab + 1) << '\n';
  }
  return 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void hexchat_plugin_get_info(char** name, char** description, char** version,
                                                                    void**) {
  *name = const_cast<char*>("zorvek test driver");
  *description = const_cast<char*>("runs the suite's commands and records print events");
  *version = const_cast<char*>("1");
}

__attribute__((visibility("default"))) int hexchat_plugin_init(hexchat_plugin* handle, char** name, char** description,
                                                               char** version, char*) {
  ph = handle;
  hexchat_plugin_get_info(name, description, version, nullptr);
  const char* commands = std::getenv("ZORVEK_TEST_COMMANDS");
  const char* events = std::getenv("ZORVEK_TEST_EVENTS");
  if (commands == nullptr || events == nullptr) return 0;
  commands_file = commands;
  events_file = events;
  // The commands of an earlier start are not run again.
  std::ifstream in(commands_file, std::ios::binary | std::ios::ate);
  commands_read = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  for (const char* event : kEvents) {
    ph->hexchat_hook_print(ph, event, HEXCHAT_PRI_LOWEST, Record, const_cast<char*>(event));
  }
  ph->hexchat_hook_timer(ph, 50, RunCommands, nullptr);
  std::ofstream(events_file, std::ios::app) << "Driver\t\tloaded\n";
  return 1;
}

}  // extern "C"
