// zorvek-host: a small stand-in for the messaging client. It loads
// user_zorvek twice, once for you and once for a friend, and lets the two of
// you talk through it, from the terminal or from a script.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <string>
#include <system_error>
#include <vector>

#include "conversation.h"
#include "module_loader.h"
#include "party.h"

#if defined(_WIN32)
#include <io.h>
#define ZORVEK_STDIN_IS_TERMINAL() (_isatty(0) != 0)
#else
#include <unistd.h>
#define ZORVEK_STDIN_IS_TERMINAL() (isatty(0) != 0)
#endif

namespace {

constexpr const char* Usage =
    "usage: zorvek-host [--module FILE] [SCRIPT]\n"
    "       zorvek-host --version\n"
    "  Talk to a friend through the Zorvek module. Reads SCRIPT, or standard input.\n"
    "  --module FILE   the module to load (default: the one beside zorvek-host,\n"
    "                  else the installed one in ../lib/user_zorvek/)\n";

int Fail(const std::string& message) {
  std::cerr << "zorvek-host: " << message << '\n';
  return 1;
}

// A script is opened as binary, so with CR LF line ends the CR stays after getline has taken the
// LF. Left in, it would turn "/quit" into another command.
std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

// The module given with --module, else the first default location holding one.
std::filesystem::path ChooseModule(const char* given, std::string& error) {
  // A given path is not tested here: loading it reports the failure, and the defaults are not
  // tried instead.
  if (given != nullptr) {
    return given;
  }
  const std::vector<std::filesystem::path> locations = zorvek_host::DefaultModuleLocations();
  std::string tried;
  for (const std::filesystem::path& location : locations) {
    std::error_code status;
    // With an error code this returns false for a place that cannot be examined instead of
    // throwing, so the search goes on.
    if (std::filesystem::is_regular_file(location, status)) {
      return location;
    }
    tried += (tried.empty() ? "" : " or ") + location.string();
  }
  error = "module not found: " + tried;
  return {};
}

}  // namespace

// Picks the input, loads the module twice, then feeds lines to the conversation until /quit or the
// end of input. Returns 0 when done or after --version or --help, 1 when a file or module cannot
// be used, 2 for wrong arguments.
int main(int argc, char** argv) {
  const char* given_module = nullptr;
  const char* script_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    // As the last argument, --module has no file to take and falls through to the branch that
    // prints the usage, as do unknown options and a second script.
    if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
      given_module = argv[++i];
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "zorvek-host " << ZORVEK_VERSION << '\n';
      return 0;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << Usage;
      return 0;
    } else if (argv[i][0] == '-' || script_path != nullptr) {
      std::cerr << Usage;
      return 2;
    } else {
      script_path = argv[i];
    }
  }

  std::ifstream script;
  if (script_path != nullptr) {
    script.open(script_path, std::ios::binary);
    if (!script) {
      return Fail(std::string("cannot read script: ") + script_path);
    }
  }
  std::istream& input = script_path != nullptr ? static_cast<std::istream&>(script) : std::cin;
  // Prompts are for a person at a terminal. Otherwise each line is echoed after its "> ", so that
  // the output reads like a session.
  const bool interactive = script_path == nullptr && ZORVEK_STDIN_IS_TERMINAL();

  // Your module is the file itself; the friend's is a private copy, since
  // loading the same file twice would give back the same module.
  std::string error;
  const std::filesystem::path module_path = ChooseModule(given_module, error);
  // The error text, not the path, tells whether the choice failed.
  if (!error.empty()) {
    return Fail(error);
  }
  auto your_module = zorvek_host::LoadedModule::Load(module_path, error);
  if (your_module == nullptr) {
    return Fail(error);
  }
  auto friend_module = zorvek_host::LoadedModule::LoadPrivateCopy(module_path, error);
  if (friend_module == nullptr) {
    return Fail(error);
  }

  {
    // Both parties come before the conversation, which holds references to them, and so outlive
    // it. When this block is left, the friend is destroyed first, then you, and each party shuts
    // its module down.
    zorvek_host::Party you("you", std::move(your_module), std::cout);
    zorvek_host::Party friend_party("friend", std::move(friend_module), std::cout);
    zorvek_host::Conversation conversation(you, friend_party, std::cout);
    if (interactive) {
      std::cout << "Connected. Type /help for what you can do.\n";
    }
    std::string line;
    std::size_t line_number = 0;
    while (true) {
      if (interactive) {
        std::cout << "> " << std::flush;
      }
      if (!std::getline(input, line)) {
        break;
      }
      line = zorvek_host::CutAtNul(WithoutCarriageReturn(line), ++line_number, std::cerr);
      if (!interactive) {
        std::cout << "> " << line << '\n';
      }
      if (!conversation.HandleLine(line)) {
        break;
      }
    }
    // The end of input also makes getline fail but does not set bad(), which is kept for real read
    // errors.
    if (input.bad()) {
      return Fail("cannot read input");
    }
  }
  return 0;
}
