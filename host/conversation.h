// The lines a user types, and what they do: a command to a module, a message
// from one party to the other, or a command of the host itself.
#pragma once

#include <ostream>
#include <string>

#include "party.h"

namespace zorvek_host {

// Lines starting with this are spoken by the friend instead of by you.
inline constexpr char FriendPrefix = '@';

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
