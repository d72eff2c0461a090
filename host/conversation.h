// The lines a user types, and what they do: a command to a module, a message
// from one party to the other, or a command of the host itself.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "party.h"

namespace zorvek_host {

// Lines starting with this are spoken by the friend instead of by you.
inline constexpr char kFriendPrefix = '@';

// The module reads C strings, so a line holding a NUL byte can reach it only
// up to there: cuts the line at the first NUL and says so on `errors`.
std::string CutAtNul(std::string line, std::size_t line_number, std::ostream& errors);

class Conversation {
 public:
  Conversation(Party& you, Party& friend_party, std::ostream& out) : you_(you), friend_(friend_party), out_(out) {}

  // Acts on one line. Returns false when the line asks to end the conversation.
  bool HandleLine(const std::string& line);

  void PrintHelp();

 private:
  void RunCommand(Party& speaker, const std::string& text);
  void SendMessage(Party& sender, Party& receiver, const std::string& text);

  Party& you_;
  Party& friend_;
  std::ostream& out_;
};

}  // namespace zorvek_host
