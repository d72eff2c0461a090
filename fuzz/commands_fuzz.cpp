// Any command word and argument: the result is 0 or 1, a reply is shown
// exactly when it is 1, and a query afterwards shows the state the reply
// announced (or, after a refused value, the state from before).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "module_state.h"
#include "translation_commands.h"
#include "user_zorvek/host_interface.h"

namespace {

using zorvek_fuzz::Check;
using zorvek_fuzz::RecordingHost;

// The name a query reply shows: between ": " and "<br>".
std::string QueriedName(const std::string& reply) {
  const std::size_t start = reply.find(": ");
  const std::size_t end = reply.find("<br>");
  Check(start != std::string::npos && end != std::string::npos && start < end);
  return reply.substr(start + 2, end - start - 2);
}

enum class Command { In, Out, Neither };

Command Classify(const std::string& word) {
  std::string folded = word;
  for (char& byte : folded) {
    if (byte >= 'A' && byte <= 'Z') {
      byte = static_cast<char>(byte - 'A' + 'a');
    }
  }
  if (folded == "zorvek_in") {
    return Command::In;
  }
  if (folded == "zorvek_out") {
    return Command::Out;
  }
  return Command::Neither;
}

// The names the two queries show now.
std::pair<std::string, std::string> QueryBoth(RecordingHost& host) {
  zorvek::RunUserCommand("zorvek_in", nullptr);
  zorvek::RunUserCommand("zorvek_out", nullptr);
  Check(host.replies.size() >= 2);
  std::pair<std::string, std::string> names{QueriedName(host.replies[host.replies.size() - 2]),
                                            QueriedName(host.replies.back())};
  host.replies.clear();
  return names;
}

}  // namespace

// Input: the command word, a zero byte, then the argument; with no zero byte
// there is no argument at all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string word = input.substr(0, split);
  const bool has_argument = split != std::string::npos;
  std::string argument = has_argument ? input.substr(split + 1) : std::string();
  argument = argument.substr(0, argument.find('\0'));  // what the module sees
  const Command command = Classify(word);

  RecordingHost host;
  zorvek::Host = &host;
  const auto before = QueryBoth(host);

  const std::int32_t result = zorvek::RunUserCommand(word.c_str(), has_argument ? argument.c_str() : nullptr);
  Check(result == (command == Command::Neither ? ZORVEK_COMMAND_NOT_HANDLED : ZORVEK_COMMAND_HANDLED));
  Check(host.replies.size() == (result == ZORVEK_COMMAND_HANDLED ? 1u : 0u));
  const std::string reply = host.replies.empty() ? std::string() : host.replies.front();
  host.replies.clear();

  const auto after = QueryBoth(host);
  if (command == Command::Neither) {
    Check(after == before);
  } else {
    const std::string& now = command == Command::In ? after.first : after.second;
    const std::string& was = command == Command::In ? before.first : before.second;
    Check((command == Command::In ? after.second : after.first) ==
          (command == Command::In ? before.second : before.first));
    Check(reply.size() < 1024);
    if (reply.compare(0, 12, "Translation ") == 0) {
      Check(reply.substr(reply.find(": ") + 2) == now);
    } else {
      // A query or a refused value: nothing changed.
      Check(now == was);
      Check(
          reply.find("is not a valid translation state") != std::string::npos ||
          (reply.find(" translation is: " + now + "<br>") != std::string::npos && (!has_argument || argument.empty())));
    }
  }
  Check(host.shown == nullptr);  // commands never show a message
  zorvek::Host = nullptr;
  return 0;
}
